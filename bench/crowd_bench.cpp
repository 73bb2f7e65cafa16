// The crowd's step alone, on the crowd of a real battle: the stress field's armies are played
// until they are locked in melee (queues behind those who reached a foe, dodging, shoving),
// then a copy of that crowd is stepped over and over, starting again from the copy every half
// second so the timed steps stay those of the melee. The second argument: the neighbour pass
// eight lanes wide (1) or four (0).
#include <benchmark/benchmark.h>

#include "app/simulator/stress_field.h"
#include "model/game_model.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/nav/nav_system.h"

namespace sf {
namespace {

void BM_CrowdInBattle(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kStepsPerCopy = 30;
    const int units = static_cast<int>(state.range(0));
    if (state.range(1) != 0 && !Crowd::WideLanesAvailable()) {
        state.SkipWithError("this machine has no wide registers");
        return;
    }
    Log::ClearSinks();
    World::Reset();
    Random::InitState(7);
    OpenScratchPrefs();
    if (!BuildStressField(units / 2)) {
        state.SkipWithError("unit templates did not load");
        return;
    }
    World::Step(kFrame);
    OrderStressAttack();
    for (int i = 0; i < 600; ++i) World::Step(kFrame);
    Crowd melee = NavSystem::Get().crowd();
    melee.wideLanes = state.range(1) != 0;
    const NavArea area = NavSystem::Get().area();
    Crowd crowd;
    int step = kStepsPerCopy;
    for (auto _ : state) {
        if (step == kStepsPerCopy) {
            state.PauseTiming();
            crowd = melee;
            step = 0;
            state.ResumeTiming();
        }
        crowd.Step(kFrame, area);
        ++step;
    }
    state.SetItemsProcessed(state.iterations() * melee.size());
    World::Reset();
    Resources::ClearCache();
    GameModel::ResetStatics();
}
BENCHMARK(BM_CrowdInBattle)
    ->Args({2000, 1})
    ->Args({8000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf
