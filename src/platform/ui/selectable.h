#pragma once
// Base of the widgets the pointer works (buttons, toggles, sliders, drop-downs). It knows
// whether it reacts now and shows its state on its target image: a colour tint (or a picture
// swap) for normal, highlighted (pointer over), pressed, selected and disabled. The tint is
// applied instantly; fadeDuration is kept for the renderer, which may blend.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/enum_limits.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite.h"
#include "platform/ui/ui_event.h"

namespace sf {

class UISystem;

enum class Transition : int32_t { None = 0, ColorTint = 1, SpriteSwap = 2 };
SF_ENUM_LIMITS(Transition, None, SpriteSwap);
enum class SelectionState : int32_t { Normal, Highlighted, Pressed, Selected, Disabled };

struct ColorBlock {
    Color normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Color highlightedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color pressedColor{0.784f, 0.784f, 0.784f, 1.0f};
    Color selectedColor{0.961f, 0.961f, 0.961f, 1.0f};
    Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;

    template <class R>
    void Describe(R& r) {
        r("normalColor", normalColor);
        r("highlightedColor", highlightedColor);
        r("pressedColor", pressedColor);
        r("selectedColor", selectedColor);
        r("disabledColor", disabledColor);
        r("colorMultiplier", colorMultiplier);
        r("fadeDuration", fadeDuration);
    }
};

struct SpriteState {
    SpriteRef highlightedSprite;
    SpriteRef pressedSprite;
    SpriteRef selectedSprite;
    SpriteRef disabledSprite;

    template <class R>
    void Describe(R& r) {
        r("highlightedSprite", highlightedSprite);
        r("pressedSprite", pressedSprite);
        r("selectedSprite", selectedSprite);
        r("disabledSprite", disabledSprite);
    }
};

class Selectable : public Component {
  public:
    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    Ref<Image> targetGraphic;  // the image on the same object when not set
    // Wired calls when the pointer goes down on the widget, and when that press ends wherever
    // the pointer is then (hold-to-move buttons, storing a slider's value once let go).
    UIEvent<> onPointerDown;
    UIEvent<> onPointerUp;

    // Its own flag, enabled on an active object, and every canvas group above allows it.
    bool IsInteractable() const;
    SelectionState currentState() const;
    Image* target() const;
    // Puts the current state on the target image.
    void ApplyTransition() { Show(currentState()); }
    // Every widget of every drawing canvas (the interface system does this each frame, with
    // itself as `ui`).
    static void RefreshAll();
    static void RefreshAll(UISystem& ui);

    // The event system's calls. Down and drag carry the pointer position in screen pixels.
    virtual void OnPointerDown(glm::vec2) {}
    virtual void OnDrag(glm::vec2) {}
    virtual void OnClick() {}

  protected:
    // What the event system holds at one moment: the widgets under and pressed by the pointer,
    // and the selected object.
    struct PointerHolds {
        const Selectable* hovered;
        const Selectable* pressed;
        const Object* selected;
        static PointerHolds Now();
    };
    // The state, given whether the canvas groups above allow interaction.
    SelectionState StateGiven(bool groupsAllow, const PointerHolds& holds) const;
    void Show(SelectionState state) { ShowOn(target(), state); }
    // Shows the state on `t` (target(), or what it would give); nothing without one.
    void ShowOn(Image* t, SelectionState state);

    template <class R>
    void DescribeSelectable(R& r) {
        r("interactable", interactable);
        r("transition", transition);
        r("colors", colors);
        r("spriteState", spriteState);
        r("targetGraphic", targetGraphic);
        r("onPointerDown", onPointerDown);
        r("onPointerUp", onPointerUp);
    }
};

}  // namespace sf
