// One frame of a large battle: 1,000 units a side of mixed kinds fighting.
#include <benchmark/benchmark.h>

#include "app/simulator/stress_field.h"
#include "model/game_model.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace sf {
namespace {

void BM_BattleFrame(benchmark::State& state) {
    const int units = static_cast<int>(state.range(0));
    Log::ClearSinks();
    World::Reset();
    Random::InitState(7);
    OpenScratchPrefs();
    if (!BuildStressField(units / 2)) {
        state.SkipWithError("unit templates did not load");
        return;
    }
    World::Step(1.0f / 60.0f);
    OrderStressAttack();
    // Let the armies close in so the frames measured have fighting in them.
    for (int i = 0; i < 300; ++i) World::Step(1.0f / 60.0f);
    size_t live = 0;
    for (auto _ : state) {
        live = LiveStressUnits();
        World::Step(1.0f / 60.0f);
    }
    state.counters["units_alive"] = static_cast<double>(live);
    state.counters["ns_per_unit"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(live),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    World::Reset();
    Resources::ClearCache();
    GameModel::ResetStatics();
}
BENCHMARK(BM_BattleFrame)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
}  // namespace sf
