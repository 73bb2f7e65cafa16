#include "ui/bob.h"

#include <cmath>

#include "platform/core/time.h"
#include "platform/ui/rect_transform.h"

namespace sf {

SF_REGISTER(Bob);

void Bob::Start() {
    if (auto* rt = gameObject().GetComponent<RectTransform>()) base_ = rt->anchoredPosition();
}

void Bob::Update() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || _period <= 0.0f) return;
    elapsed_ += Time::unscaledDeltaTime;
    const double phase = 3.14159265358979 * elapsed_ / _period;
    // An arrow pointing down bounces up from its tip's place, never into what it points at.
    rt->SetAnchoredPosition(base_ +
                            _axis * (_amplitude * static_cast<float>(std::abs(std::sin(phase)))));
}

}  // namespace sf
