/*
 * Turns the screen size into the canvas scale and the root layout, and keeps the canvas listed
 * with UISystem from Awake to OnDestroy.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/application.h"
#include "platform/ui/ui_system.h"

namespace sf {

SF_REGISTER(Canvas);

float Canvas::scaleFactor() const {
    if (uiScaleMode_ == CanvasScaleMode::ConstantPixelSize)
        return pixelScale_ > 0 ? pixelScale_ : 1.0f;
    // The walks ask every frame; the logarithms are worked out again only when a size moves.
    const ScaleInputs in{Screen::width, Screen::height, referenceResolution_, matchWidthOrHeight_};
    if (in == scaleInputs_) return scale_;
    scaleInputs_ = in;
    // At least 1 on each side, so a zero-sized screen cannot feed the logarithm a zero.
    const float sw = std::max(1, Screen::width), sh = std::max(1, Screen::height);
    const float rw = std::max(1.0f, referenceResolution_.x);
    const float rh = std::max(1.0f, referenceResolution_.y);
    const float m = std::clamp(matchWidthOrHeight_, 0.0f, 1.0f);
    // A 1600 x 600 screen against 800 x 600 at match 0.5 gives 0.5 * 1 + 0.5 * 0 = 0.5, a scale of
    // about 1.41.
    const float logScale = (1.0f - m) * std::log2(sw / rw) + m * std::log2(sh / rh);
    scale_ = std::exp2(logScale);
    return scale_;
}

UILayout Canvas::rootLayout() const {
    const float s = scaleFactor();
    UILayout l;
    l.scale = {s, s};
    l.size = {float(std::max(0, Screen::width)) / s, float(std::max(0, Screen::height)) / s};
    return l;
}

void Canvas::Awake() {
    UISystem::Get().AddCanvas(this);
}
void Canvas::OnDestroy() {
    UISystem::Get().RemoveCanvas(this);
}

}  // namespace sf
