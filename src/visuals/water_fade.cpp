/*
 * Moves the material's alpha up and down by a step each frame. _action holds the current
 * direction, and Increase and Decrease swap it on passing an end. The alpha is kept only in the
 * material, so an outside change to it shifts the cycle.
 */
#include "visuals/water_fade.h"

#include "platform/core/time.h"

namespace sf {

SF_REGISTER(WaterFade);

void WaterFade::Start() {
    _action = &WaterFade::Increase;
    SetOpacity(0.0f);
}

float WaterFade::Opacity() const {
    return _material ? _material->material->color.a : 0.0f;
}

void WaterFade::SetOpacity(float a) {
    // Writes white along with the alpha, so a tint on the material is lost from Start on.
    if (_material) _material->material.Edit().color = {1, 1, 1, a};
}

void WaterFade::Increase() {
    const float a = Opacity() + Time::deltaTime * _speed;
    SetOpacity(a);
    if (a > 1.0f) {
        _action = &WaterFade::Decrease;
        SetOpacity(1.0f);
    }
}

void WaterFade::Decrease() {
    const float a = Opacity() - Time::deltaTime * _speed;
    SetOpacity(a);
    if (a < 0.0f) {
        _action = &WaterFade::Increase;
        SetOpacity(0.0f);
    }
}

}  // namespace sf
