/*
 * Derives a widget's state from its own flags, the canvas groups above it and what the event
 * system holds, then writes that state to an image as a tint and an override sprite. A single
 * widget gathers these inputs itself in currentState, while RefreshAll takes one snapshot of the
 * event system and lets the widget walk supply the group result and the widget's own image. Both
 * routes end in StateGiven and ShowOn, so a new rule belongs there.
 */
#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_system.h"

namespace sf {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !isDestroyed() &&
           GroupState::At(gameObject()).interactable;
}

Selectable::PointerHolds Selectable::PointerHolds::Now() {
    return {EventSystem::hoveredWidget(), EventSystem::pressedWidget(),
            EventSystem::currentSelectedGameObject()};
}

SelectionState Selectable::currentState() const {
    return StateGiven(GroupState::At(gameObject()).interactable, PointerHolds::Now());
}

// The order of the tests is the priority: Disabled, Pressed, Selected, Highlighted, Normal. A
// selected widget under the pointer therefore shows Selected, not Highlighted.
SelectionState Selectable::StateGiven(bool groupsAllow, const PointerHolds& holds) const {
    if (!groupsAllow || !interactable || !isActiveAndEnabled() || isDestroyed())
        return SelectionState::Disabled;
    const bool over = holds.hovered == this;
    // A press that slides off the widget stops looking pressed, and looks pressed again if the
    // pointer returns while the event system still holds it.
    if (holds.pressed == this && over) return SelectionState::Pressed;
    if (holds.selected == &gameObject()) return SelectionState::Selected;
    if (over) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Image* Selectable::target() const {
    if (Image* t = targetGraphic.get()) return t;
    return FirstComponent<Image>(gameObject());
}

void Selectable::ShowOn(Image* t, SelectionState state) {
    if (!t) return;
    // Both values start neutral and are written whatever the transition is, so changing from
    // SpriteSwap to ColorTint at run time clears the old override, and None clears both effects.
    Color tint{1.0f};
    SpriteRef swap;
    if (transition == Transition::ColorTint) {
        switch (state) {
            case SelectionState::Normal:
                tint = colors.normalColor;
                break;
            case SelectionState::Highlighted:
                tint = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                tint = colors.pressedColor;
                break;
            case SelectionState::Selected:
                tint = colors.selectedColor;
                break;
            case SelectionState::Disabled:
                tint = colors.disabledColor;
                break;
        }
        tint *= colors.colorMultiplier;
    } else if (transition == Transition::SpriteSwap) {
        switch (state) {
            case SelectionState::Normal:
                // Leaves the swap empty, which removes the override set by an earlier state.
                break;
            case SelectionState::Highlighted:
                swap = spriteState.highlightedSprite;
                break;
            case SelectionState::Pressed:
                swap = spriteState.pressedSprite;
                break;
            case SelectionState::Selected:
                swap = spriteState.selectedSprite;
                break;
            case SelectionState::Disabled:
                swap = spriteState.disabledSprite;
                break;
        }
    }
    t->SetTint(tint);
    if (!(t->overrideSprite == swap)) t->overrideSprite = swap;
}

void Selectable::RefreshAll() {
    RefreshAll(UISystem::Get());
}

void Selectable::RefreshAll(UISystem& ui) {
    // Showing a state changes only images, never what the event system holds.
    const PointerHolds holds = PointerHolds::Now();
    ui.WalkWidgets([&holds](Selectable& s, bool groupsAllow, Image* own) {
        Image* t = s.targetGraphic.get();  // target(), without searching the components
        s.ShowOn(t ? t : own, s.StateGiven(groupsAllow, holds));
    });
}

}  // namespace sf
