/*
 * Runs one castle battle frame by frame and sums it up as JSON. Play chooses the location and
 * loads the scene, while PlayLoaded starts from a scene that is already there. StepFrame drives
 * the world, then the recorder, then the watch, and it also serves as the frame source for the
 * player's taps. A scene name arriving through SceneLoaded ends the battle.
 */
#include "app/simulator/castle_battle_runner.h"

#include <chrono>
#include <cmath>

#include "app/simulator/castle_player.h"
#include "battle/manager.h"
#include "model/location_mission_registry.h"
#include "model/game_model.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sf {

namespace {
constexpr float kFrame = 1.0f / 60.0f;
// At 60 frames a second this is a look every 0.25 game seconds, not counting frames spent inside
// the player's own taps.
constexpr int kActEvery = 15;  // frames between two looks of the player
}  // namespace

bool CastleBattleRunner::StepFrame() {
    // Refuses to step once the battle is over, so a tap still in progress cannot push the world
    // further.
    if (!loaded_.empty() || Time::time - start_ > maxSeconds_) return false;
    World::Step(kFrame);
    recorder_.AfterFrame();
    watch_.AfterFrame();
    return loaded_.empty();
}

nlohmann::ordered_json CastleBattleRunner::Play(int zone, int location) {
    // The choice has to come before the load, because the "Game" builder picks the castle battle
    // by it.
    LocationMissionRegistry::ChooseLocation(zone, location);
    SceneManager::LoadSceneNow("Game");
    return PlayLoaded();
}

nlohmann::ordered_json CastleBattleRunner::PlayLoaded() {
    const auto wallStart = std::chrono::steady_clock::now();
    const LocationInfo& here = *GameModel::LocationInfo;
    // Loading "Game" may itself have set this name; left in place, it would stop the first step.
    loaded_.clear();
    start_ = Time::time;
    recorder_.BeginBattle();
    watch_.Begin(here.UniquePrefsName());
    {
        PlayerHands hands([this] { StepFrame(); });
        CastlePlayer player(hands);
        for (int frame = 0; StepFrame(); ++frame)
            if (auto_ && frame % kActEvery == 0) player.Act();
    }

    const double elapsed = Time::time - start_;
    nlohmann::ordered_json j;
    j["location"] = here.UniquePrefsName();
    j["result"] = watch_.result().empty() ? "out_of_time" : watch_.result();
    // A decided battle reports the battle's own clock at the decision, an undecided one the game
    // time that passed.
    const double seconds = watch_.result().empty() ? elapsed : watch_.decidedAt();
    j["game_seconds"] = std::round(seconds * 100.0) / 100.0;
    j["enemies_killed"] = Manager::enemiesKilled;
    j["gold_delivered"] = {{"player", recorder_.goldDelivered(false)},
                           {"enemy", recorder_.goldDelivered(true)}};
    j["units_trained"] = {{"player", recorder_.unitsTrained(false)},
                          {"enemy", recorder_.unitsTrained(true)}};
    nlohmann::ordered_json stars = nlohmann::ordered_json::array();
    for (int z = 0; z < LocationMissionRegistry::kZoneCount; ++z)
        stars.push_back(LocationMissionRegistry::GetStarsCount(z));
    j["stars_after"] = stars;
    j["next_scene"] = loaded_.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(loaded_);
    j["seed"] = seed_;
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    j["realtime_factor"] = std::round(elapsed / std::max(wall, 1e-9) * 10.0) / 10.0;
    return j;
}

// The event log is never opened, so events are counted but not written. The listener refers to the
// local runner and is therefore cleared before returning.
std::string RunCastleBattleFor(double seconds) {
    EventLog events;
    EventRecorder recorder(events);
    CastleBattleRunner runner(recorder, events, Random::seed(), true, seconds);
    SceneManager::AddLoadedListener([&](const Scene& s) { runner.SceneLoaded(s.name); });
    const std::string line = runner.PlayLoaded().dump();
    SceneManager::ClearLoadedListeners();
    return line;
}

}  // namespace sf
