/*
 * Keeps a number within its limits and mirrors it in the anchors of the fill and the handle.
 * Pointer presses and drags become a 0 to 1 fraction, then a value, and reach Set like any other
 * change; Set clamps, redraws and only then notifies.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/image.h"

namespace sf {

SF_REGISTER(Slider);

bool Slider::horizontal() const {
    return direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
}

bool Slider::reversed() const {
    return direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
}

// The limits may be given in either order, and NaN becomes the lower one. With whole numbers, a
// range of 0.5 to 3.2 allows 1 to 3; a range holding no whole number, such as 0.2 to 0.8, leaves
// the value fractional.
float Slider::Clamp(float v) const {
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) {
        const float first = std::ceil(lo), last = std::floor(hi);
        if (first <= last) v = std::clamp(std::round(v), first, last);
    }
    return v;
}

// A descending range works too: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value() - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Set(float v, bool notify) {
    // Taken through Clamp, so if the stored value is 8 and maxValue has since dropped to 5,
    // setting 5 counts as no change.
    const float before = value();
    value_ = Clamp(v);
    UpdateVisuals();
    if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::Awake() {
    onValueChanged.SetOwner(&gameObject(), "onValueChanged");
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const int axis = horizontal() ? 0 : 1;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        glm::vec2 lo{0.0f}, hi{1.0f};
        Image* image = fill->GetComponent<Image>();
        if (image && image->type == ImageType::Filled)
            image->fillAmount = n;
        else if (reversed())
            lo[axis] = 1.0f - n;
        else
            hi[axis] = n;
        fill->SetAnchorMin(lo);
        fill->SetAnchorMax(hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        glm::vec2 lo{0.0f}, hi{1.0f};
        // Both anchors meet at one point, so the handle's length along this axis comes from its
        // sizeDelta alone.
        lo[axis] = hi[axis] = reversed() ? 1.0f - n : n;
        handle->SetAnchorMin(lo);
        handle->SetAnchorMax(hi);
    }
}

void Slider::ValueFromPointer(glm::vec2 p) {
    const RectTransform* part = handleRect ? handleRect.get() : fillRect.get();
    const Object* area = part ? part->gameObject().parent() : nullptr;
    const Rect r = ScreenRectOf(area ? *area : gameObject());
    const int axis = horizontal() ? 0 : 1;
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0.0f) return;
    // In an area starting at pixel 100 and 200 long, a pointer at 150 gives 0.25, or 0.75 when
    // reversed. Positions beyond the ends are clamped by SetNormalizedValue.
    float n = (p[axis] - r.min()[axis]) / length;
    if (reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(glm::vec2 p) {
    if (IsInteractable()) ValueFromPointer(p);
}

void Slider::OnDrag(glm::vec2 p) {
    if (IsInteractable()) ValueFromPointer(p);
}

}  // namespace sf
