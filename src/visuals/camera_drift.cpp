/*
 * Works out the position afresh from the stored start and the elapsed time, so rounding does not
 * build up in it.
 */
#include "visuals/camera_drift.h"

#include <cmath>

#include "platform/core/time.h"

namespace sf {

SF_REGISTER(CameraDrift);

void CameraDrift::Start() {
    start_ = transform().localPosition();
    elapsed_ = 0.0;
}

void CameraDrift::Update() {
    elapsed_ += Time::unscaledDeltaTime;
    if (_period <= 0.0f) return;
    // With the defaults, 10 s is a quarter of the 40 s period, so the sine is 1 and x is 30 past
    // the start.
    const double phase = 2.0 * 3.14159265358979 * elapsed_ / _period;
    glm::vec3 p = start_;
    p.x += _distance * static_cast<float>(std::sin(phase));
    transform().SetLocalPosition(p);
}

}  // namespace sf
