/*
 * Turns this frame's touch or mouse input into one PointerState; any touch hides the mouse,
 * because the touch branch returns first.
 */
#include "platform/ui/pointer_input.h"

#include "platform/input/input.h"

namespace sf {

PointerState PointerStateFromInput() {
    PointerState p;
    if (Input::touchCount() > 0) {
        const Touch t = Input::GetTouch(0);
        const bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        p.position = t.position;
        p.down = t.phase == TouchPhase::Began;
        p.up = ended;
        // Already true in the Began frame, and false in the ending one, where up is set instead.
        p.held = !ended;
        return p;
    }
    const glm::vec3 m = Input::mousePosition();
    p.position = {m.x, m.y};
    p.down = Input::GetMouseButtonDown(0);
    p.held = Input::GetMouseButton(0);
    p.up = Input::GetMouseButtonUp(0);
    return p;
}

}  // namespace sf
