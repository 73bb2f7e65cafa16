#pragma once
// Keeps an interface icon over one side's castle (found through the castle displays' Instance),
// raised by `_worldOffset`. The icon's rectangle should be anchored at the canvas's lower-left
// corner. Drawn only while the castle is in front of the camera; kept on the screen.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace sf {

class CastleMarker : public Component {
    SF_COMPONENT(CastleMarker)
  public:
    bool _enemy = false;
    glm::vec3 _worldOffset{0.0f, 14.0f, 0.0f};
    // Canvas units kept clear at the screen's edges (the corner buttons sit there).
    glm::vec2 _margin{90.0f, 40.0f};

    void LateUpdate() override;

    template <class R>
    void Describe(R& r) {
        r("_enemy", _enemy);
        r("_worldOffset", _worldOffset, glm::vec3(0.0f, 14.0f, 0.0f));
        r("_margin", _margin, glm::vec2(90.0f, 40.0f));
    }
};

}  // namespace sf
