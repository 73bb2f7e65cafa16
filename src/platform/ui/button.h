#pragma once
// A push button: a click (pointer down and up on it) while it is interactable runs onClick.
//     "components": [{"type": "Button",
//                     "onClick": [{"target": {"ref": ""}, "method": "OnBattlePlay"}]}]
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace sf {

class Button : public Selectable {
    SF_COMPONENT(Button)
  public:
    UIEvent<> onClick;

    // A click from code: runs onClick when the button is interactable, like the pointer would.
    void Press();

    void Awake() override;
    void OnClick() override { Press(); }

    template <class R>
    void Describe(R& r) {
        DescribeSelectable(r);
        r("onClick", onClick);
    }
};

}  // namespace sf
