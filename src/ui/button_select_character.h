#pragma once
// A unit-choice button of the formation battle: selects its troop kind and shows the price.
#include "platform/core/component.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sf {

class ButtonSelectCharacter : public Component {
    SF_COMPONENT(ButtonSelectCharacter)
  public:
    Ref<Object> _unitSelectSquare;
    int32_t index = 0;
    Ref<Text> _priceText;

    void Start() override;
    void OnPress();
    void DisablePrice();
    void SetPrice();

    template <class R>
    void Describe(R& r) {
        r("_unitSelectSquare", _unitSelectSquare);
        r("index", index);
        r("_priceText", _priceText);
        r.Method("OnPress", &ButtonSelectCharacter::OnPress);
        r.Method("DisablePrice", &ButtonSelectCharacter::DisablePrice);
        r.Method("SetPrice", &ButtonSelectCharacter::SetPrice);
    }
};

// Shows how far the unit being built has come.
class CharacterBuildSliderProgress : public Component {
    SF_COMPONENT(CharacterBuildSliderProgress)
  public:
    Ref<Slider> _slider;

    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_slider", _slider);
    }
};

}  // namespace sf
