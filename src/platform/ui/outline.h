#pragma once
// An outline around the graphics of its object: drawn as copies offset by effectDistance
// (canvas units, ± on each axis) in effectColor behind them. Switched with SetEnabled.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace sf {

class Outline : public Component {
    SF_COMPONENT(Outline)
  public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 effectDistance{1.0f, -1.0f};
    bool useGraphicAlpha = true;  // fades with the graphic it outlines

    template <class R>
    void Describe(R& r) {
        r("effectColor", effectColor);
        r("effectDistance", effectDistance);
        r("useGraphicAlpha", useGraphicAlpha);
    }
};

}  // namespace sf
