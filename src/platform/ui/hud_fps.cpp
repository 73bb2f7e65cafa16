#include "platform/ui/hud_fps.h"

#include <fmt/format.h>

#include "platform/core/time.h"
#include "platform/ui/text.h"

namespace sf {

SF_REGISTER(HUDFPS);

void HUDFPS::Start() {
    fps = 0.0f;  // a meter left from an earlier scene says nothing about this one
    timeLeft_ = updateInterval;
    accum_ = 0.0f;
    frames_ = 0;
}

void HUDFPS::Update() {
    // A paused frame has no frame time to measure.
    if (Time::deltaTime <= 0.0f) return;
    timeLeft_ -= Time::deltaTime;
    accum_ += Time::timeScale / Time::deltaTime;
    ++frames_;
    if (timeLeft_ > 0.0f) return;
    fps = accum_ / static_cast<float>(frames_);
    timeLeft_ = updateInterval;
    accum_ = 0.0f;
    frames_ = 0;
    if (Text* t = GetComponent<Text>()) t->text = fmt::format("{:.2f} FPS", fps);
}

}  // namespace sf
