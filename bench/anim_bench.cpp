// Costs of animators in a battle: the per-frame step of many, parameter writes, state reads.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sf {
namespace {

// Receives the animation event of the soldier template below. The event names its method as text,
// so the string given to r.Method in Describe must match the "method" entry in the JSON.
class BlowCounter : public Component {
    SF_COMPONENT(BlowCounter)
  public:
    int blows = 0;
    template <class R>
    void Describe(R& r) {
        r.Method("OnBlow", &BlowCounter::OnBlow);
    }
    void OnBlow() { ++blows; }
};
SF_REGISTER(BlowCounter);

// Attacking loops every 0.5 s with its event at 0.4 s, so a fighter raises one OnBlow per cycle.
// While the bool stays true no condition leads back to Idle, which keeps the load steady.
constexpr const char* kSoldier = R"({"name": "Soldier", "components": [
    {"type": "BlowCounter"},
    {"type": "Animator", "controller": {"defaultState": "Idle",
        "parameters": [{"name": "Attacking"}, {"name": "Spawning"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "Running", "length": 0.7, "loop": true},
                   {"name": "Attacking", "length": 0.5, "loop": true,
                    "events": [{"time": 0.4, "method": "OnBlow"}]},
                   {"name": "Spawn", "length": 2.0, "loop": true}],
        "transitions": [
            {"from": "Idle", "to": "Attacking", "conditions": [{"param": "Attacking"}]},
            {"from": "Running", "to": "Attacking", "conditions": [{"param": "Attacking"}]},
            {"from": "Attacking", "to": "Idle", "conditions": [{"param": "Attacking", "value": false}]},
            {"from": "*", "to": "Spawn", "conditions": [{"param": "Spawning"}]},
            {"from": "Spawn", "to": "Idle", "conditions": [{"param": "Spawning", "value": false}]}]}}]})";

void PerItem(benchmark::State& state, const char* what, double itemsPerIteration) {
    const double items = static_cast<double>(state.iterations()) * itemsPerIteration;
    state.SetItemsProcessed(static_cast<int64_t>(items));
    // kIsRate divides the value by the elapsed seconds and kInvert takes the reciprocal, leaving
    // nanoseconds per item. For example, 5,000,000 items in 0.5 s give 0.005 / 0.5 = 0.01,
    // inverted to 100 ns.
    state.counters[std::string("ns_per_") + what] =
        benchmark::Counter(items / 1e9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// N soldiers, half of them fighting (one event per 0.5 s cycle each); only the animator step.
void BM_AnimatorStep(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count, so
    // each call starts from an emptied world.
    World::Reset();
    Object* proto = Resources::LoadFromText(kSoldier, "soldier");
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        Instantiate(proto)->GetComponent<Animator>()->SetBool("Attacking", i % 2 == 0);
    World::Step(1.0f / 60);  // start them outside the timed part
    // The timed loop calls the animator system directly instead of World::Step, so the frame time
    // is set by hand. At 1/60 s, a 0.5 s attack cycle spans 30 iterations.
    Time::deltaTime = 1.0f / 60;
    for (auto _ : state) AnimatorSystem::Instance().AfterUpdate();
    PerItem(state, "animator", n);
    World::Reset();
}
// Two sizes show whether the cost per animator holds as the crowd grows.
BENCHMARK(BM_AnimatorStep)->Arg(1000)->Arg(5000);

// The fighting code writes "Attacking" on every animator of every unit each frame.
void BM_AnimatorSetBool(benchmark::State& state) {
    World::Reset();
    Animator* a =
        Instantiate(Resources::LoadFromText(kSoldier, "soldier"))->GetComponent<Animator>();
    bool v = false;
    for (auto _ : state) {
        a->SetBool("Attacking", v);
        // Flipping the value makes every write differ from the one before it, so the loop doesn't
        // time repeated writes of an unchanged value.
        v = !v;
    }
    PerItem(state, "call", 1);
    World::Reset();
}
BENCHMARK(BM_AnimatorSetBool);

// Archers read the current state's normalised time each frame.
void BM_AnimatorStateInfo(benchmark::State& state) {
    World::Reset();
    Animator* a =
        Instantiate(Resources::LoadFromText(kSoldier, "soldier"))->GetComponent<Animator>();
    // DoNotOptimize keeps the compiler from dropping a read whose result is otherwise unused.
    for (auto _ : state) benchmark::DoNotOptimize(a->GetCurrentAnimatorStateInfo(0).normalizedTime);
    PerItem(state, "call", 1);
    World::Reset();
}
BENCHMARK(BM_AnimatorStateInfo);

}  // namespace
}  // namespace sf
