#include "camera/touch_controls.h"

#include <algorithm>

namespace sf {

void TouchControls::Join(const bool* cameraFree) {
    joined_.push_back(cameraFree);
}

void TouchControls::Leave(const bool* cameraFree) {
    const auto it = std::find(joined_.begin(), joined_.end(), cameraFree);
    if (it != joined_.end()) joined_.erase(it);
}

bool TouchControls::CameraFree() {
    return std::any_of(joined_.begin(), joined_.end(), [](const bool* free) { return *free; });
}

}  // namespace sf
