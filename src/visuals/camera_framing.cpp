/*
 * Start saves the scene's own pose and field of view as the battle shot and then moves the camera
 * to the setup shot. LateUpdate waits for a rig and an enabled Inertia, notes where everything
 * stands, and blends the camera and the rig's x with one eased fraction.
 */
#include "visuals/camera_framing.h"

#include <algorithm>

#include "camera/inertia.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace sf {

SF_REGISTER(CameraFraming);

void CameraFraming::Start() {
    // Read before the setup pose overwrites the transform. It is kept in local terms so that it
    // still fits once the rig has moved.
    battleLocal_ = transform().localPosition();
    battleLocalRotation_ = transform().localRotation();
    Camera* cam = gameObject().GetComponent<Camera>();
    if (cam) battleFieldOfView_ = cam->fieldOfView;
    transform().SetPosition(_setupPosition);
    transform().SetRotation(QuatFromEuler(_setupRotation));
    if (cam) cam->fieldOfView = _setupFieldOfView;
    glide_ = -1.0f;
}

void CameraFraming::LateUpdate() {
    if (glide_ >= 1.0f) return;
    Object* rig = _rig.get();
    const Inertia* swipe = gameObject().GetComponent<Inertia>();
    if (glide_ < 0.0f) {
        if (!rig || !swipe || !swipe->enabled()) return;
        glide_ = 0.0f;
        fromPosition_ = transform().position();
        fromRotation_ = transform().rotation();
        fromRigX_ = rig->transform().position().x;
    }
    // The floor of a millisecond keeps a zero _glideSeconds from dividing by zero.
    glide_ = std::min(1.0f, glide_ + Time::unscaledDeltaTime / std::max(_glideSeconds, 1e-3f));
    // For example, glide_ 0.25 gives 0.0625 * 2.5, about 0.156.
    const float e = glide_ * glide_ * (3.0f - 2.0f * glide_);  // eases in and out
    glm::vec3 rigAt = rig->transform().position();
    rigAt.x = fromRigX_ + (_battleRigX - fromRigX_) * e;
    rig->transform().SetPosition(rigAt);
    // The target is taken after the rig's move, so if the rig is a parent of the camera the target
    // follows it within the same frame.
    Transform* parent = transform().parent();
    const glm::vec3 to = parent ? parent->TransformPoint(battleLocal_) : battleLocal_;
    const glm::quat toRotation =
        parent ? parent->rotation() * battleLocalRotation_ : battleLocalRotation_;
    transform().SetPosition(fromPosition_ + (to - fromPosition_) * e);
    transform().SetRotation(glm::slerp(fromRotation_, toRotation, e));
    if (Camera* cam = gameObject().GetComponent<Camera>())
        cam->fieldOfView = _setupFieldOfView + (battleFieldOfView_ - _setupFieldOfView) * e;
    // Writes the saved local pose exactly, clearing the rounding left by the blend in world space.
    if (glide_ >= 1.0f) {
        transform().SetLocalPosition(battleLocal_);
        transform().SetLocalRotation(battleLocalRotation_);
    }
}

}  // namespace sf
