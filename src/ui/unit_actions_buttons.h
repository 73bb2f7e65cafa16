/*
 * Declares a component that holds two matching sets of references, an image, a button and a circle
 * for each order, and two colours shared by both. SetButton takes the widgets of one set with a
 * selected flag, so both orders can go through the same routine. Describe lists the fields and
 * three of the methods by name.
 */
#pragma once
// The attack and defend buttons: they give the player's standing order and show which is in
// force (coloured, ringed and inert).
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"

namespace sf {

class UnitActionsButtons : public Component {
    SF_COMPONENT(UnitActionsButtons)
  public:
    Color _colorSelected{1, 1, 1, 1};
    Color _colorSelectable{1, 1, 1, 1};
    Ref<Image> _imageAttack;
    Ref<Image> _imageDefense;
    Ref<Button> _buttonAttack;
    Ref<Button> _buttonDefnse;
    Ref<Object> _circleAttack;
    Ref<Object> _circleDefense;
    Ref<Object> _showUnitActionsBackground;

    void Start() override;
    void OnSelectAttack();
    void OnSelectDefense();
    void UpdateButtons();
    // Works on one order's widgets at a time; isSelected picks the state and the pointers say
    // where it is shown.
    void SetButton(bool isSelected, Image* buttonImage, Button* buttonButton, Object* circleGO);

    template <class R>
    void Describe(R& r) {
        r("_colorSelected", _colorSelected);
        r("_colorSelectable", _colorSelectable);
        r("_imageAttack", _imageAttack);
        r("_imageDefense", _imageDefense);
        r("_buttonAttack", _buttonAttack);
        r("_buttonDefnse", _buttonDefnse);
        r("_circleAttack", _circleAttack);
        r("_circleDefense", _circleDefense);
        r("_showUnitActionsBackground", _showUnitActionsBackground);
        // The string is the name the method is known by outside C++, so it has to stay the same
        // when the method is renamed.
        r.Method("OnSelectAttack", &UnitActionsButtons::OnSelectAttack);
        r.Method("OnSelectDefense", &UnitActionsButtons::OnSelectDefense);
        r.Method("UpdateButtons", &UnitActionsButtons::UpdateButtons);
    }
};

}  // namespace sf
