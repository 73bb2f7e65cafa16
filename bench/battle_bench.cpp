// One frame of a large battle: 1,000 units a side of mixed kinds fighting; and what placing
// such an army costs a unit.
#include <benchmark/benchmark.h>

#include "app/simulator/stress_field.h"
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
