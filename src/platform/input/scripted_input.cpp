/*
 * Plays back a script of input events, one frame's batch per poll. The builder methods write into
 * frames_, whose front is the batch the next Poll hands out, at the place given by cursor_, the
 * number of frames ahead of that front. Only Next moves the cursor forward or back; gestures that
 * span frames write ahead of it and leave it where it was.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace sf {

using T = InputEvent::Type;

// Input keeps a bare pointer to its source, so this one must withdraw; a different source
// installed since is left alone.
ScriptedInput::~ScriptedInput() {
    if (Input::source() == this) Input::SetSource(nullptr);
}

// Frames skipped over become empty batches: with nothing queued and the cursor at 2, offset 1
// makes four frames and puts the event in the last.
void ScriptedInput::At(int offset, InputEvent e) {
    const size_t frame = static_cast<size_t>(std::max(0, cursor_ + offset));
    if (frames_.size() <= frame) frames_.resize(frame + 1);
    frames_[frame].push_back(std::move(e));
}

ScriptedInput& ScriptedInput::Next(int frames) {
    cursor_ = std::max(0, cursor_ + frames);
    return *this;
}

ScriptedInput& ScriptedInput::Push(InputEvent e) {
    At(0, std::move(e));
    return *this;
}

ScriptedInput& ScriptedInput::PressKey(std::string key) {
    return Push({T::KeyDown, std::move(key)});
}
ScriptedInput& ScriptedInput::ReleaseKey(std::string key) {
    return Push({T::KeyUp, std::move(key)});
}
// The release comes a frame later so that GetKey is true for one frame. Two taps chained without
// Next press both keys in the same frame.
ScriptedInput& ScriptedInput::TapKey(const std::string& key) {
    At(0, {T::KeyDown, key});
    At(1, {T::KeyUp, key});
    return *this;
}

ScriptedInput& ScriptedInput::MoveMouse(glm::vec2 p) {
    return Push({T::MouseMove, {}, 0, p});
}
ScriptedInput& ScriptedInput::PressButton(int b) {
    return Push({T::ButtonDown, {}, b});
}
ScriptedInput& ScriptedInput::ReleaseButton(int b) {
    return Push({T::ButtonUp, {}, b});
}
ScriptedInput& ScriptedInput::Click(int b) {
    At(0, {T::ButtonDown, {}, b});
    At(1, {T::ButtonUp, {}, b});
    return *this;
}
ScriptedInput& ScriptedInput::Scroll(float notches) {
    return Push({T::Scroll, {}, 0, {0.0f, notches}});
}

ScriptedInput& ScriptedInput::Drag(int button, glm::vec2 from, glm::vec2 to, int frames) {
    // With no step at all the pointer would never reach `to`. From x 0 to 30 in 3 frames, the
    // press is at 0, the moves go to 10, 20 and 30, and the release follows in frame 4.
    frames = std::max(1, frames);
    At(0, {T::MouseMove, {}, 0, from});
    At(0, {T::ButtonDown, {}, button});
    for (int i = 1; i <= frames; ++i)
        At(i, {T::MouseMove, {}, 0, from + (to - from) * (static_cast<float>(i) / frames)});
    At(frames + 1, {T::ButtonUp, {}, button});
    return *this;
}

ScriptedInput& ScriptedInput::BeginTouch(int finger, glm::vec2 p) {
    fingers_[finger] = p;
    return Push({T::TouchBegan, {}, finger, p});
}
ScriptedInput& ScriptedInput::MoveTouch(int finger, glm::vec2 p) {
    fingers_[finger] = p;
    return Push({T::TouchMoved, {}, finger, p});
}
// Ends the touch where the script last put the finger, so lifting it adds no motion.
ScriptedInput& ScriptedInput::EndTouch(int finger) {
    return Push({T::TouchEnded, {}, finger, fingers_[finger]});
}
ScriptedInput& ScriptedInput::CancelTouch(int finger) {
    return Push({T::TouchCanceled, {}, finger, fingers_[finger]});
}

ScriptedInput& ScriptedInput::Swipe(int finger, glm::vec2 from, glm::vec2 to, int frames) {
    frames = std::max(1, frames);
    At(0, {T::TouchBegan, {}, finger, from});
    for (int i = 1; i <= frames; ++i)
        At(i, {T::TouchMoved, {}, finger, from + (to - from) * (static_cast<float>(i) / frames)});
    At(frames + 1, {T::TouchEnded, {}, finger, to});
    fingers_[finger] = to;
    return *this;
}

void ScriptedInput::Clear() {
    frames_.clear();
    cursor_ = 0;
    fingers_.clear();
}

void ScriptedInput::Poll(std::vector<InputEvent>& events) {
    // The front is about to go, so the cursor steps back to stay on the same scripted frame. It
    // counts down with an empty queue too, so a wait written with Next still elapses.
    if (cursor_ > 0) --cursor_;
    if (frames_.empty()) return;
    for (auto& e : frames_.front()) events.push_back(std::move(e));
    frames_.pop_front();
}

}  // namespace sf
