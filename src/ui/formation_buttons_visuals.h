#pragma once
// The formation grid: tappable cells on the battle ground; a tap puts the selected unit there.
#include <vector>

#include "battle/character_manager.h"
#include "platform/core/component.h"

namespace sf {

class FormationButtonsVisuals : public Component {
    SF_COMPONENT(FormationButtonsVisuals)
  public:
    static constexpr const char* kCellTemplate = "Game/FormationButton";

    static inline Ref<FormationButtonsVisuals> Instance;

    // Set by templates.
    int32_t _buttonsX = 7;
    int32_t _buttonsZ = 6;
    Ref<CharacterManager> _characterManager;

    // State at run time.
    std::vector<Ref<Object>> Buttons;  // the grid's cells

    void Start() override;
    void RestartButtons();
    void HideButtons();
    void OnPressButton(Object* buttonPosition);

    template <class R>
    void Describe(R& r) {
        r("_buttonsX", _buttonsX, 7);
        r("_buttonsZ", _buttonsZ, 6);
        r("_characterManager", _characterManager);
        r.Method("RestartButtons", &FormationButtonsVisuals::RestartButtons);
        r.Method("HideButtons", &FormationButtonsVisuals::HideButtons);
    }
};

// One cell; it needs a collider so that a pointer ray can hit it.
class FormationButton : public Component {
    SF_COMPONENT(FormationButton)
  public:
    // Called by name when the pointer goes down on the cell's collider.
    void OnMouseDown();
    // Whether a tap on the battle ground must be ignored now (consent screens, a notification,
    // or the pointer over the screen interface).
    static bool IsTapBlocked();

    template <class R>
    void Describe(R& r) {
        r.Method("OnMouseDown", &FormationButton::OnMouseDown);
    }
};

}  // namespace sf
