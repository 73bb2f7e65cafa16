/*
 * Restarts the count on each enable and applies it at once, so the old opacity does not linger
 * until the first Update.
 */
#include "visuals/fade_in.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"

namespace sf {

SF_REGISTER(FadeIn);

void FadeIn::OnEnable() {
    shown_ = 0.0f;
    Apply();
}

void FadeIn::Update() {
    shown_ += Time::deltaTime;
    Apply();
}

void FadeIn::Apply() {
    auto* group = gameObject().GetComponent<CanvasGroup>();
    if (!group) return;
    // With a duration of 2, 0.5 s gives 0.25; zero or less means fully shown.
    group->alpha = _duration > 0.0f ? std::clamp(shown_ / _duration, 0.0f, 1.0f) : 1.0f;
}

}  // namespace sf
