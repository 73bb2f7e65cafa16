/*
 * Scales a per-second velocity by the frame time, so the drift does not depend on frame rate.
 */
#include "camera/camera_control.h"

#include "platform/core/time.h"

namespace sf {

SF_REGISTER(CameraControl);

void CameraControl::Update() {
    transform().Translate(
        glm::vec3(cameraMoveSpeed_x, cameraMoveSpeed_y, cameraMoveSpeed_z) * Time::deltaTime,
        Space::Self);
}

}  // namespace sf
