#pragma once
// Lines up the active children of its object from left to right, centred in it, `spacing`
// canvas units apart; each child keeps its own size and vertical placement. The row is laid
// out again after every update, so children added or hidden during a frame take their places.
#include "platform/core/component.h"

namespace sf {

class HorizontalLayoutGroup : public Component {
    SF_COMPONENT(HorizontalLayoutGroup)
  public:
    float spacing = 0.0f;

    void LateUpdate() override { Arrange(); }
    void Arrange();

    template <class R>
    void Describe(R& r) {
        r("spacing", spacing);
    }
};

}  // namespace sf
