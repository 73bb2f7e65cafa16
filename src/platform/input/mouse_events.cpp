/*
 * Turns a pointer press into OnMouseDown messages on the object under it. PollInput reads the
 * press that Input recorded this frame, so it must run after the input step, which its order of
 * -800 against -1000 ensures.
 */
#include "platform/input/mouse_events.h"

#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"

namespace sf {
namespace {
MouseEvents& System() {
    static MouseEvents system;
    return system;
}
}  // namespace

void MouseEvents::Enable() {
    World::AddSystem(&System());
}
void MouseEvents::Disable() {
    World::RemoveSystem(&System());
}

void MouseEvents::PollInput() {
    glm::vec3 pointer;
    // The mouse wins when both are pressed. Only touch 0 is looked at, so a second finger landing
    // while the first is held sends nothing.
    if (Input::GetMouseButtonDown(0)) {
        pointer = Input::mousePosition();
    } else if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) {
        pointer = glm::vec3(Input::GetTouch(0).position, 0.0f);
    } else {
        return;
    }
    Camera* cam = Camera::main();
    if (!cam) return;
    RaycastHit hit;
    if (!Physics::Raycast(cam->ScreenPointToRay(pointer), hit)) return;
    Object& target = hit.collider->gameObject();
    // Copy first: a handler may add or destroy components.
    std::vector<Ref<Component>> receivers;
    for (auto& c : target.components())
        if (c->isActiveAndEnabled() && c->GetClass().FindMethod("OnMouseDown"))
            receivers.push_back(c.get());
    for (auto& r : receivers)
        if (Component* c = r.get()) c->SendMessage("OnMouseDown");
}

}  // namespace sf
