#pragma once
// A scripted player for the two-player battle: a JSON list of timed taps on the battle ground
// (world x and z), presses of interface elements by name, and keys, played through the same
// pointer and key input as a real player's.
//
//   [{"at": 1.0, "button": "Character buttons/1"},
//    {"at": 2.0, "tap": [-20, 4], "repeat": 10, "every": 3, "step": [0, -2]},
//    {"at": 30, "button": "Bomb button"}, {"at": 30.5, "tap": [25, 0]},
//    {"at": 40, "key": "space"}, {"at": 41, "drag": [[0.05, 0.9], [0.95, 0.3]]},
//    {"at": 42, "tap": [0, 0], "mouse": 1}]
//
// A drag (the selection rectangle) runs between two screen points given as fractions of the
// screen, origin at the bottom left; "mouse": 1 taps with the secondary button.
// "at" counts game seconds since both players are present; "repeat" plays the event that many
// times, "every" seconds apart, moving a tap by "step" each time.
#include <glm/glm.hpp>

#include <string>
#include <vector>

#include "platform/input/scripted_input.h"

namespace sf {

struct ScriptEvent {
    double at = 0.0;
    enum class Kind { Tap, Button, Key, Drag } kind = Kind::Tap;
    glm::vec2 ground{0.0f};          // tap: world x, z
    int mouseButton = 0;             // tap: 0 primary, 1 secondary (a move order)
    glm::vec2 from{0.0f}, to{0.0f};  // drag: screen points as fractions of its size
    std::string name;                // button: object name or path; key: key name
};

// Sorted by time; false with a reason naming the entry when the file cannot be used.
bool LoadMatchScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& err);

class ScriptPlayer {
  public:
    explicit ScriptPlayer(std::vector<ScriptEvent> events);
    ~ScriptPlayer();
    // Queues what falls due at `matchTime` for the coming frames (one event a frame).
    void Advance(double matchTime);
    bool done() const { return next_ >= events_.size() && input_.queuedFrames() == 0; }

  private:
    std::vector<ScriptEvent> events_;
    size_t next_ = 0;
    ScriptedInput input_;
};

}  // namespace sf
