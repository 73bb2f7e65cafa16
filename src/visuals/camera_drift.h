#pragma once
// Sways its object slowly from side to side along X around where it started, the menu's view
// over a quiet battle ground. Counts real time, so a paused game does not stop it.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace sf {

class CameraDrift : public Component {
    SF_COMPONENT(CameraDrift)
  public:
    // Set by templates.
    float _distance = 30.0f;  // furthest it goes either side, in world units
    float _period = 40.0f;    // seconds for one sweep there and back

    void Start() override;
    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_distance", _distance, 30.0f);
        r("_period", _period, 40.0f);
    }

  private:
    // State at run time.
    glm::vec3 start_{0.0f};
    double elapsed_ = 0.0;
};

}  // namespace sf
