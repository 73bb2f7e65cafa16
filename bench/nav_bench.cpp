// Navigation: one 1/60 s frame of two armies walking into each other, each unit sent to a
// point behind the other army. The scene is rebuilt every few seconds so the timed frames are
// those of the armies meeting and filing through each other, the densest part. The second
// argument mixes sizes as a real army does (every tenth unit a giant), which widens the
// neighbour search for everyone.
#include <benchmark/benchmark.h>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"

namespace {

using namespace sf;

void BuildArmies(int count, bool mixed) {
    World::Reset();
    auto* ground = Object::Create("Ground")->AddComponent<NavSurface>();
    ground->min = {-120.0f, -80.0f};
    ground->max = {120.0f, 80.0f};
    const int perSide = count / 2, columns = 40;
    const float spacing = mixed ? 2.0f : 1.2f;
    for (int side = 0; side < 2; ++side) {
        const float dir = side == 0 ? -1.0f : 1.0f;
        for (int k = 0; k < perSide; ++k) {
            const float z = (static_cast<float>(k % columns) - 0.5f * (columns - 1)) * spacing;
            Object* o = Object::Create("Unit");
            o->transform().SetPosition(
                {dir * (3.0f + static_cast<float>(k / columns) * spacing), 0.0f, z});
            auto* agent = o->AddComponent<NavAgent>();
            agent->stoppingDistance = 0.5f;
            if (mixed) agent->radius = k % 10 == 0 ? 1.4f : 0.75f + 0.05f * static_cast<float>(k % 4);
            agent->SetDestination({-dir * 60.0f, 0.0f, z});
        }
    }
}

void BM_NavCrowd(benchmark::State& state) {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr int kWarmUp = 60, kTimed = 240;
    const int count = static_cast<int>(state.range(0));
    int frame = kTimed;
    for (auto _ : state) {
        if (frame == kTimed) {
            state.PauseTiming();
            BuildArmies(count, state.range(1) != 0);
            World::StepFrames(kWarmUp, kFrame);
            frame = 0;
            state.ResumeTiming();
        }
        World::Step(kFrame);
        ++frame;
    }
    World::Reset();
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_NavCrowd)
    ->Args({500, 0})
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
