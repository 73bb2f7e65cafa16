#pragma once
// Turns a unit's health bar holder to face away from the camera through the unit, and skips
// the turn when nothing it depends on moved since the last one: a unit standing in a fight
// under a still camera keeps its bar as it was. The skip compares the inputs bit for bit, so
// the holder ends up exactly as the full turn would leave it.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/transform.h"

namespace sf {

class HealthBarTurn {
  public:
    // Looks `holder` at 2 × (unit position) − `camera`.
    void Face(Transform& unit, Transform& holder, const glm::vec3& camera);

  private:
    // Everything the turn reads when the holder hangs right under a unit with no parent.
    struct Inputs {
        glm::vec3 camera;
        glm::vec3 unitPosition;
        glm::quat unitRotation;
        glm::vec3 unitScale;
        glm::vec3 holderPosition;  // local
    };
    Inputs last_{};
    glm::quat turned_{1, 0, 0, 0};  // the holder's local rotation the last turn left
    bool remembered_ = false;
};

}  // namespace sf
