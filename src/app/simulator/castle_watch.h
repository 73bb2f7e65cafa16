#pragma once
// What a castle battle adds to the event stream, read from the game once a frame: the mission
// (its goals at the start, the outcome, the completion record), each side's castle strength
// when it changes, and the player's build queue when it changes.
#include <string>
#include <vector>

#include "app/simulator/event_log.h"

namespace sf {

class CastleWatch {
  public:
    explicit CastleWatch(EventLog& log) : log_(log) {}
    // A new battle at this location; the next frame's state is written as its start.
    void Begin(const std::string& location);
    void AfterFrame();
    // "victory", "defeat" or "" while undecided, and the battle time it was decided at.
    const std::string& result() const { return result_; }
    double decidedAt() const { return decidedAt_; }

  private:
    void WatchMission();
    void WatchCastles();
    void WatchQueue();
    EventLog& log_;
    std::string location_;
    bool missionWritten_ = false, completed_ = false;
    std::string result_;
    double decidedAt_ = -1.0;
    float strength_[2] = {-1.0f, -1.0f};
    std::vector<int> queue_;
};

}  // namespace sf
