#pragma once
// One castle battle played headless: the location is chosen as the map does, "Game" is loaded
// in castle mode, the player (or nobody) acts, and the battle runs until the game leaves the
// scene or the time runs out.
#include <nlohmann/json.hpp>
#include <string>

#include "app/simulator/castle_watch.h"
#include "app/simulator/event_recorder.h"

namespace sf {

class CastleBattleRunner {
  public:
    CastleBattleRunner(EventRecorder& recorder, EventLog& log, uint64_t seed, bool autoPlayer,
                       double maxSeconds)
        : recorder_(recorder), watch_(log), seed_(seed), auto_(autoPlayer), maxSeconds_(maxSeconds) {}
    nlohmann::ordered_json Play(int zone, int location);
    // The castle battle already loaded (its location chosen), from its first frame on.
    nlohmann::ordered_json PlayLoaded();
    // Every scene load; a load during a battle ends it.
    void SceneLoaded(const std::string& name) { loaded_ = name; }

  private:
    bool StepFrame();  // false once the battle is over (scene left or out of time)
    EventRecorder& recorder_;
    CastleWatch watch_;
    uint64_t seed_;
    bool auto_;
    double maxSeconds_;
    double start_ = 0.0;
    std::string loaded_;
};

// In the loaded castle battle: the auto player plays `seconds` of game time (or until the game
// leaves the scene). Returns the battle's JSON line.
std::string RunCastleBattleFor(double seconds);

}  // namespace sf
