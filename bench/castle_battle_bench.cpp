// Ten game minutes of a castle battle in the real scene, the simulator's player at the controls
// (or nobody, side by side), reported as game seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include "app/scenes.h"
#include "app/simulator/castle_player.h"
#include "app/simulator/stress_field.h"
#include "battle/manager.h"
#include "model/game_model.h"
#include "model/location_mission_registry.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sf {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 10 * 60 * 60;

void BM_CastleBattleTenMinutes(benchmark::State& state) {
    const bool autoPlayer = state.range(0) != 0;
    Log::ClearSinks();
    OpenScratchPrefs();
    RegisterScenes();
    LocationMissionRegistry::Init();
    double gameSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        World::Reset();
        Random::InitState(7);
        LocationMissionRegistry::ChooseLocation(2, 0);  // the slowest zone: most kinds and wizards
        SceneManager::LoadSceneNow("Game");
        World::Step(kFrame);
        // Held for the whole ten minutes: no goal is met before the end.
        Manager::Instance->timeSeconds = 100000;
        Manager::Instance->killEnemies = 100000;
        state.ResumeTiming();
        // The player's taps step frames of their own; the battle ends by the clock either way.
        const double start = Time::time;
        PlayerHands hands([] { World::Step(kFrame); });
        CastlePlayer player(hands);
        for (int frame = 0; Time::time - start < kFrames * kFrame; ++frame) {
            World::Step(kFrame);
            if (autoPlayer && frame % 15 == 0) player.Act();
        }
        gameSeconds += Time::time - start;
    }
    state.counters["units_alive"] = static_cast<double>(GameModel::LiveCount(GameModel::PlayerTroops) +
                                                        GameModel::LiveCount(GameModel::EnemyTroops));
    state.counters["game_s_per_wall_s"] =
        benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    World::Reset();
    Resources::ClearCache();
    GameModel::ResetStatics();
    LocationMissionRegistry::ResetStatics();
}

BENCHMARK(BM_CastleBattleTenMinutes)->Arg(1)->Arg(0)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
}  // namespace sf
