#pragma once
// The stress field's armies for the battle benchmarks: built, ordered to attack and played for
// a while so that the timed frames have fighting in them; and the clean-up after.
#include <benchmark/benchmark.h>

#include "app/simulator/stress_field.h"
#include "model/game_model.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace sf {

constexpr float kBenchFrame = 1.0f / 60.0f;

// False (and the benchmark marked skipped) when the unit templates do not load.
inline bool StartStressMelee(benchmark::State& state, int units, int framesOfFighting) {
    Log::ClearSinks();
    World::Reset();
    Random::InitState(7);
    OpenScratchPrefs();
    if (!BuildStressField(units / 2)) {
        state.SkipWithError("unit templates did not load");
        return false;
    }
    World::Step(kBenchFrame);
    OrderStressAttack();
    for (int i = 0; i < framesOfFighting; ++i) World::Step(kBenchFrame);
    return true;
}

inline void EndStressBenchmark() {
    World::Reset();
    Resources::ClearCache();
    GameModel::ResetStatics();
}

}  // namespace sf
