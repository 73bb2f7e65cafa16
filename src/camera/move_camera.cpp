#include "camera/move_camera.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace sf {

SF_REGISTER(MoveCamera);

void MoveCamera::Update() {
    Camera* cam = Camera::main();
    if (!cam) return;
    lastRay = cam->ScreenPointToRay(Input::mousePosition());
    // The hit only matters on a press, so the cast waits for one; a ray with no direction is
    // still cast, for the warning it gives.
    const bool pressed = Input::GetMouseButtonDown(0);
    if (!pressed && glm::dot(lastRay.direction, lastRay.direction) > 0.0f) return;
    if (!Physics::Raycast(lastRay, lastHit, Physics::kInfinity, Physics::kAllLayers)) return;
    if (!pressed) return;
    if (Inertia* in = inertia.get()) in->refObject = _root;
    if (Object* root = _root.get()) cam->gameObject().SetParent(root, true);
}

}  // namespace sf
