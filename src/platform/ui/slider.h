#pragma once
// A value between minValue and maxValue, shown by a fill rectangle and/or a handle and set by
// pressing or dragging along it. The value is always kept in range (and whole when
// wholeNumbers is set); changing it runs onValueChanged, whose wired calls take no argument.
//
// The fill and the handle are moved through their anchors inside their parents (the "fill
// area" and "handle area"); a fill image of the Filled type gets the fill amount instead.
// Pointer positions map to values across the handle area, else the fill area, else the slider.
#include <glm/glm.hpp>

#include "platform/core/enum_limits.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace sf {

enum class SliderDirection : int32_t {
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3
};
SF_ENUM_LIMITS(SliderDirection, LeftToRight, TopToBottom);

class Slider : public Selectable {
    SF_COMPONENT(Slider)
  public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    float value() const { return Clamp(value_); }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    // 0 at minValue, 1 at maxValue (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    // Settles the value loaded from the template into range and places fill and handle.
    void Awake() override;
    void OnPointerDown(glm::vec2 p) override;
    void OnDrag(glm::vec2 p) override;

    template <class R>
    void Describe(R& r) {
        DescribeSelectable(r);
        r("minValue", minValue);
        r("maxValue", maxValue);
        r("wholeNumbers", wholeNumbers);
        r("value", value_);
        r("direction", direction);
        r("fillRect", fillRect);
        r("handleRect", handleRect);
        r("onValueChanged", onValueChanged);
    }

  private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void ValueFromPointer(glm::vec2 p);
    bool horizontal() const;
    bool reversed() const;
    float value_ = 0.0f;
};

}  // namespace sf
