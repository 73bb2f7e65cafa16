/*
 * Keeps the addresses of the joined controls' flags and reads them afresh at each question, so a
 * control may flip its flag without notice but must leave before the flag goes away. The other
 * functions keep no state and serve the buttons.
 */
#include "camera/touch_controls.h"

#include <algorithm>

#include "platform/core/object.h"
#include "platform/ui/image.h"

namespace sf {

void TouchControls::Join(const bool* cameraFree) {
    joined_.push_back(cameraFree);
}

void TouchControls::Leave(const bool* cameraFree) {
    // One entry goes per call, so a flag joined twice has to leave twice.
    const auto it = std::find(joined_.begin(), joined_.end(), cameraFree);
    if (it != joined_.end()) joined_.erase(it);
}

bool TouchControls::CameraFree() {
    // One free control is enough; with none joined the answer is false.
    return std::any_of(joined_.begin(), joined_.end(), [](const bool* free) { return *free; });
}

bool* TouchControls::HeldFlag(const std::string& direction, bool& right, bool& left, bool& up,
                              bool& down) {
    if (direction == "right") return &right;
    if (direction == "left") return &left;
    if (direction == "up") return &up;
    if (direction == "down") return &down;
    return nullptr;
}

void TouchControls::PaintDeployButton(bool deployMode) {
    // The button is found by this exact name; without it, or without an Image on it, nothing is
    // painted.
    Object* button = Object::Find("Deploy units button");
    if (Image* image = button ? button->GetComponent<Image>() : nullptr)
        image->color = deployMode ? Color{1, 0, 0, 1} : Color{1, 1, 1, 1};
}

void TouchControls::ShowSelectionMode(const Ref<Object>& button, bool moveMode,
                                      const SpriteRef& moveUnits, const SpriteRef& selectUnits) {
    if (Object* b = button.get())
        if (auto* image = b->GetComponent<Image>()) image->sprite = moveMode ? moveUnits : selectUnits;
}

}  // namespace sf
