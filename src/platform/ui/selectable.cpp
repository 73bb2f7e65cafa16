#include "platform/ui/selectable.h"

#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/ui_system.h"

namespace sf {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && !isDestroyed() &&
           GroupState::At(gameObject()).interactable;
}

SelectionState Selectable::currentState() const {
    return StateGiven(GroupState::At(gameObject()).interactable);
}

SelectionState Selectable::StateGiven(bool groupsAllow) const {
    if (!groupsAllow || !interactable || !isActiveAndEnabled() || isDestroyed())
        return SelectionState::Disabled;
    const bool over = EventSystem::hoveredWidget() == this;
    if (EventSystem::pressedWidget() == this && over) return SelectionState::Pressed;
    if (EventSystem::currentSelectedGameObject() == &gameObject()) return SelectionState::Selected;
    if (over) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

Image* Selectable::target() const {
    if (Image* t = targetGraphic.get()) return t;
    return FirstComponent<Image>(gameObject());
}

void Selectable::Show(SelectionState state) {
    Image* t = target();
    if (!t) return;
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
    UISystem::Get().WalkWidgets([](Selectable& s, bool groupsAllow) {
        s.Show(s.StateGiven(groupsAllow));
    });
}

}  // namespace sf
