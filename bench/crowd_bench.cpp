// The crowd's step alone, on the crowd of a real battle: the stress field's armies are played
// until they are locked in melee (queues behind those who reached a foe, dodging, shoving),
// then a copy of that crowd is stepped over and over, starting again from the copy every half
// second so the timed steps stay those of the melee. The second argument: the neighbour pass
// eight lanes wide (1) or four (0).
#include <benchmark/benchmark.h>

#include "platform/nav/nav_system.h"
#include "stress_melee.h"

namespace sf {
namespace {

void BM_CrowdInBattle(benchmark::State& state) {
    constexpr int kStepsPerCopy = 30;
    const int units = static_cast<int>(state.range(0));
    if (state.range(1) != 0 && !Crowd::WideLanesAvailable()) {
        state.SkipWithError("this machine has no wide registers");
        return;
    }
    if (!StartStressMelee(state, units, 600)) return;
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
        crowd.Step(kBenchFrame, area);
        ++step;
    }
    state.SetItemsProcessed(state.iterations() * melee.size());
    EndStressBenchmark();
}
BENCHMARK(BM_CrowdInBattle)
    ->Args({2000, 1})
    ->Args({8000, 1})
    ->Args({2000, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sf
