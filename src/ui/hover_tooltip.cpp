#include "ui/hover_tooltip.h"

#include "platform/ui/event_system.h"

namespace sf {

SF_REGISTER(HoverTooltip);

namespace {
bool IsWithin(const Object* o, const Object* ancestor) {
    for (; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}
}  // namespace

void HoverTooltip::Start() {
    if (Object* tip = _tooltip.get()) tip->SetActive(false);
}

void HoverTooltip::Update() {
    Object* tip = _tooltip.get();
    if (!tip) return;
    // The tip itself may lie under the pointer once shown; it still counts as over. The
    // interface remembers its cast at a resting point, so every tip asks it for the one the
    // event system already made this frame.
    const UIHit hit = EventSystem::Raycast(EventSystem::pointer().position);
    const bool over =
        hit.object && (IsWithin(hit.object, &gameObject()) || IsWithin(hit.object, tip));
    if (tip->activeSelf() != over) tip->SetActive(over);
}

}  // namespace sf
