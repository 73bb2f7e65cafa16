#pragma once
// Bounces a widget back and forth along one axis from where it was placed, to draw the eye
// (the tutorial's arrows). Counts real time.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace sf {

class Bob : public Component {
    SF_COMPONENT(Bob)
  public:
    // Set by templates.
    float _amplitude = 12.0f;  // canvas units
    glm::vec2 _axis{0.0f, 1.0f};
    float _period = 0.8f;  // seconds per bounce

    void Start() override;
    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_amplitude", _amplitude, 12.0f);
        r("_axis", _axis, glm::vec2(0.0f, 1.0f));
        r("_period", _period, 0.8f);
    }

  private:
    // State at run time.
    glm::vec2 base_{0.0f};
    double elapsed_ = 0.0;
};

}  // namespace sf
