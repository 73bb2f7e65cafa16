#include "app/simulator/player_hands.h"

#include "platform/core/application.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/rect_transform.h"

namespace sf {

PlayerHands::PlayerHands(std::function<void()> step) : step_(std::move(step)) {
    Input::SetSource(&input_);
}
PlayerHands::~PlayerHands() {
    Input::SetSource(nullptr);
}

void PlayerHands::TapScreen(glm::vec2 point) {
    input_.MoveMouse(point).PressButton(0).Next().ReleaseButton(0);
    while (input_.queuedFrames() > 0) step_();
}

void PlayerHands::TapElement(const Object& element) {
    TapScreen(ScreenRectOf(element).center());
}

bool PlayerHands::ScreenPointOf(const glm::vec3& world, glm::vec2& screen) {
    Camera* cam = Camera::main();
    if (!cam) return false;
    const glm::vec3 p = cam->WorldToScreenPoint(world);
    screen = {p.x, p.y};
    return p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x < static_cast<float>(Screen::width) &&
           p.y < static_cast<float>(Screen::height);
}

}  // namespace sf
