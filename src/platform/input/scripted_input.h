#pragma once
// Input played from a script, for tests and the simulator. Events are queued for the frame at
// the cursor: 0 is the next frame polled, and Next() moves the cursor on. Each poll takes one
// frame of events and brings the cursor one frame nearer.
//
//     ScriptedInput in;
//     Input::SetSource(&in);
//     in.PressKey("space").Next().ReleaseKey("space");   // down in frame 1, up in frame 2
//     in.Swipe(0, {100, 300}, {400, 300}, 10);           // began, ten moves, ended
//
// Helpers that span frames (TapKey, Click, Swipe, Drag) schedule from the cursor onwards and
// leave the cursor where it was.
#include <deque>
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "platform/input/input.h"

namespace sf {

class ScriptedInput : public InputSource {
  public:
    ~ScriptedInput() override;  // uninstalls itself if it is the current source

    ScriptedInput& Next(int frames = 1);
    ScriptedInput& Push(InputEvent e);

    ScriptedInput& PressKey(std::string key);
    ScriptedInput& ReleaseKey(std::string key);
    ScriptedInput& TapKey(const std::string& key);  // down at the cursor, up a frame later

    ScriptedInput& MoveMouse(glm::vec2 position);
    ScriptedInput& PressButton(int button);
    ScriptedInput& ReleaseButton(int button);
    ScriptedInput& Click(int button);  // down at the cursor, up a frame later
    ScriptedInput& Scroll(float notches);
    // Mouse to `from` and press at the cursor, `frames` even moves to `to`, release a frame after.
    ScriptedInput& Drag(int button, glm::vec2 from, glm::vec2 to, int frames);

    ScriptedInput& BeginTouch(int finger, glm::vec2 position);
    ScriptedInput& MoveTouch(int finger, glm::vec2 position);
    ScriptedInput& EndTouch(int finger);  // where the script last put that finger
    ScriptedInput& CancelTouch(int finger);
    // Finger down at `from` at the cursor, `frames` even moves to `to`, lifted a frame after.
    ScriptedInput& Swipe(int finger, glm::vec2 from, glm::vec2 to, int frames);

    int queuedFrames() const { return static_cast<int>(frames_.size()); }
    void Clear();

    void Poll(std::vector<InputEvent>& events) override;

  private:
    void At(int offset, InputEvent e);
    std::deque<std::vector<InputEvent>> frames_;
    int cursor_ = 0;
    std::map<int, glm::vec2> fingers_;
};

}  // namespace sf
