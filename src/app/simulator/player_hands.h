#pragma once
// The simulated player's hands: taps on interface elements and on the battle ground, given
// through scripted pointer input so they take the same path as a real player's.
#include <functional>
#include <glm/glm.hpp>

#include "platform/core/object.h"
#include "platform/input/scripted_input.h"

namespace sf {

class PlayerHands {
  public:
    // `step` runs one frame of the game (with whatever the caller watches per frame).
    explicit PlayerHands(std::function<void()> step);
    ~PlayerHands();
    // A press and release at a screen point; steps the frames it takes.
    void TapScreen(glm::vec2 point);
    // The middle of an interface element.
    void TapElement(const Object& element);
    // A finger drawn across the screen over `frames` frames; steps them.
    void Swipe(glm::vec2 from, glm::vec2 to, int frames);
    // The screen point of a world position, false when it is off the screen or behind the camera.
    static bool ScreenPointOf(const glm::vec3& world, glm::vec2& screen);

  private:
    ScriptedInput input_;
    std::function<void()> step_;
};

// On a fresh data folder a scene asks for the privacy consent first; the simulated player ticks
// the agree box and accepts, as a player must before the battle takes taps. False when nothing
// was asked.
bool AcceptPrivacyIfAsked(PlayerHands& hands);

}  // namespace sf
