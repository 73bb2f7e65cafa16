// Costs of the engine core's hot paths: Update dispatch, handle resolution, instantiation.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace sf {
namespace {

class Spinner : public Component {
    SF_COMPONENT(Spinner)
  public:
    int ticks = 0;
    template <class R>
    void Describe(R& r) {
        r("ticks", ticks);
    }
    void Update() override { ++ticks; }
};
SF_REGISTER(Spinner);

// One frame of N objects with one updating component each; the frame's fixed costs are
// spread over the components, so "ns_per_update" is an upper bound on the dispatch itself.
void BM_UpdateDispatch(benchmark::State& state) {
    World::Reset();
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Object::Create("spinner")->AddComponent<Spinner>();
    World::Step(1.0f / 60);  // Start them all outside the timed part
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) World::Step(1.0f / 60);
    const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - begin;
    const double updates = static_cast<double>(state.iterations()) * n;
    state.SetItemsProcessed(static_cast<int64_t>(updates));
    state.counters["ns_per_update"] = spent.count() / updates;
    World::Reset();
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000);

// Resolves handles spread over many slots, as game code walking a unit list does; the time
// column is the cost of one resolution.
void BM_HandleResolve(benchmark::State& state) {
    World::Reset();
    const bool live = state.range(0) != 0;
    constexpr size_t kCount = 4096;
    std::vector<Ref<Object>> refs;
    for (size_t i = 0; i < kCount; ++i) refs.push_back(Object::Create("unit"));
    if (!live) {
        for (auto& r : refs) Destroy(r.get());
        World::Step(1.0f / 60);
    }
    size_t i = 0, found = 0;
    for (auto _ : state) {
        Object* o = refs[i].get();
        benchmark::DoNotOptimize(o);
        found += o != nullptr;
        i = (i + 1) & (kCount - 1);
    }
    if ((found != 0) != live) state.SkipWithError("handles resolved the wrong way");
    state.SetLabel(live ? "live" : "dead");
    state.SetItemsProcessed(state.iterations());
    World::Reset();
}
BENCHMARK(BM_HandleResolve)->ArgName("live")->Arg(1)->Arg(0);

constexpr const char* kSquad = R"({
  "name": "Squad", "components": [{"type": "Spinner", "ticks": 1}],
  "children": [
    {"name": "A", "components": [{"type": "Spinner"}], "children": [{"name": "A1"}, {"name": "A2"}]},
    {"name": "B", "components": [{"type": "Spinner"}], "children": [{"name": "B1"}, {"name": "B2"}]},
    {"name": "C", "position": [1, 0, 0], "children": [{"name": "C1"}, {"name": "C2"}]}
  ]
})";

// Instantiating a 10-object template (the time column is per copy); the copies are destroyed
// in untimed batches.
void BM_InstantiateTemplate(benchmark::State& state) {
    World::Reset();
    Resources::ClearCache();
    Object* proto = Resources::LoadFromText(kSquad, "squad");
    if (!proto) {
        state.SkipWithError("template did not load");
        return;
    }
    constexpr int kBatch = 512;
    std::vector<Object*> copies;
    copies.reserve(kBatch);
    for (auto _ : state) {
        copies.push_back(Instantiate(proto, {0, 0, 0}, {1, 0, 0, 0}));
        if (copies.size() == kBatch) {
            state.PauseTiming();
            for (Object* c : copies) Destroy(c);
            World::Step(1.0f / 60);
            copies.clear();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations() * 10);  // objects copied
    World::Reset();
}
BENCHMARK(BM_InstantiateTemplate);

}  // namespace
}  // namespace sf
