#include "camera/move_camera.h"

#include "platform/input/input.h"
#include "platform/render/camera.h"

namespace sf {

SF_REGISTER(MoveCamera);

void MoveCamera::Update() {
    Camera* cam = Camera::main();
    if (!cam) return;
    lastRay = cam->ScreenPointToRay(Input::mousePosition());
    if (!Physics::Raycast(lastRay, lastHit, Physics::kInfinity, Physics::kAllLayers)) return;
    if (!Input::GetMouseButtonDown(0)) return;
    if (Inertia* in = inertia.get()) in->refObject = _root;
    if (Object* root = _root.get()) cam->gameObject().SetParent(root, true);
}

}  // namespace sf
