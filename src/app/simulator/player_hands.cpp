/*
 * Queues scripted pointer frames, then runs the game until the queue is empty, so a gesture has
 * been played out when its call returns. Element taps and the privacy consent come down to taps at
 * screen points. The step callback must use up queued input frames, or these loops would not end.
 */
#include "app/simulator/player_hands.h"

#include "platform/core/application.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "services/privacy_policy.h"

namespace sf {

// Input holds a pointer to input_ from here until the destructor clears it.
PlayerHands::PlayerHands(std::function<void()> step) : step_(std::move(step)) {
    Input::SetSource(&input_);
}
PlayerHands::~PlayerHands() {
    Input::SetSource(nullptr);
}

void PlayerHands::TapScreen(glm::vec2 point) {
    // Next() puts press and release in different frames.
    input_.MoveMouse(point).PressButton(0).Next().ReleaseButton(0);
    while (input_.queuedFrames() > 0) step_();
}

void PlayerHands::TapElement(const Object& element) {
    TapScreen(ScreenRectOf(element).center());
}

void PlayerHands::Swipe(glm::vec2 from, glm::vec2 to, int frames) {
    input_.Swipe(0, from, to, frames);
    while (input_.queuedFrames() > 0) step_();
}

bool AcceptPrivacyIfAsked(PlayerHands& hands) {
    PrivacyPolicy* privacy = PrivacyPolicy::Instance.get();
    if (!privacy || !privacy->_startPolicy || !privacy->_startPolicy->activeSelf()) return false;
    if (Toggle* agree = privacy->_startPolicyToggle.get()) hands.TapElement(agree->gameObject());
    if (Button* accept = privacy->_acceptStartPolicyButton.get())
        hands.TapElement(accept->gameObject());
    // True means the panel was open, even if a control was missing.
    return true;
}

bool PlayerHands::ScreenPointOf(const glm::vec3& world, glm::vec2& screen) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    screen = {p.x, p.y};
    // The far edges are outside: at width 1920, x may be 0 but not 1920.
    return p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(Screen::width) &&
           p.y < static_cast<float>(Screen::height);
}

}  // namespace sf
