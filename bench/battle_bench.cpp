// One frame of a large battle: 1,000 units a side of mixed kinds fighting; what placing such an
// army costs a unit; and a unit's search for the nearest opponent.
#include <benchmark/benchmark.h>

#include "app/simulator/stress_field.h"
#include "battle/target_search.h"
#include "model/game_model.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "stress_melee.h"

namespace sf {
namespace {

void BM_BattleFrame(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    if (!StartStressMelee(state, units, 300)) return;
    size_t live = 0;
    for (auto _ : state) {
        live = LiveStressUnits();
        World::Step(kBenchFrame);
    }
    state.counters["units_alive"] = static_cast<double>(live);
    state.counters["ns_per_unit"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(live),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    EndStressBenchmark();
}
BENCHMARK(BM_BattleFrame)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(200);

// Every unit of one side looks for its target among the other side, from where it stands after
// the given number of frames: at 0 the armies stand apart, later they are in a melee.
void BM_AttackTargetSearch(benchmark::State& state) {
    if (!StartStressMelee(state, 2000, static_cast<int>(state.range(0)))) return;
    std::vector<glm::vec3> from;
    for (const Ref<Object>& unit : GameModel::PlayerAllUnits)
        if (Object* o = unit.get()) from.push_back(o->transform().position());
    for (auto _ : state)
        for (const glm::vec3& p : from)
            benchmark::DoNotOptimize(AttackTargetSearch(p, GameModel::EnemyAllUnits, nullptr));
    state.counters["ns_per_search"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * static_cast<double>(from.size()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    EndStressBenchmark();
}
BENCHMARK(BM_AttackTargetSearch)->Arg(0)->Arg(600)->Unit(benchmark::kMillisecond);

// Building the field's units from their templates (loaded once, before timing): the time per
// unit, and the objects and components (handles) a unit is made of.
void BM_PlaceArmies(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    Log::ClearSinks();
    World::Reset();
    OpenScratchPrefs();
    if (!BuildStressField(1)) {
        state.SkipWithError("unit templates did not load");
        return;
    }
    double handles = 0;
    for (auto _ : state) {
        state.PauseTiming();
        World::DestroySceneObjects(false);
        GameModel::ResetStatics();
        const double before = static_cast<double>(HandleTable::LiveCount());
        state.ResumeTiming();
        BuildStressField(units / 2);
        handles = static_cast<double>(HandleTable::LiveCount()) - before;
    }
    state.counters["handles_per_unit"] = handles / units;
    state.counters["ns_per_unit"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * units,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    EndStressBenchmark();
}
BENCHMARK(BM_PlaceArmies)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace sf
