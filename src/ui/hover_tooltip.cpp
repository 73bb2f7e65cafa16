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
    // The tip itself may lie under the pointer once shown; it still counts as over. Only a
    // hit inside the two can count, so with nothing of theirs under the pointer the whole
    // interface is not cast against.
    const glm::vec2 at = EventSystem::pointer().position;
    bool over = false;
    if (EventSystem::MayHitWithin(gameObject(), at) || EventSystem::MayHitWithin(*tip, at)) {
        const UIHit hit = EventSystem::Raycast(at);
        over = hit.object && (IsWithin(hit.object, &gameObject()) || IsWithin(hit.object, tip));
    }
    if (tip->activeSelf() != over) tip->SetActive(over);
}

}  // namespace sf
