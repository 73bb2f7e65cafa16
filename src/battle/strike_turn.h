#pragma once
// Turns a striking unit to look at its target along the ground, and skips the turn when the way
// to the target is the same to the bit as at the last turn and the unit still has the rotation
// that turn left: a unit standing in a fight keeps facing as it was, exactly as the full turn
// would leave it. A unit under a parent always turns: its rotation depends on more.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/same_bits.h"
#include "platform/core/transform.h"

namespace sf {

class StrikeTurn {
  public:
    void Face(Transform& unit, const glm::vec3& target) {
        const glm::vec3 at = unit.position();
        const glm::vec3 point{target.x, at.y, target.z};
        // What the look turns along: level, unless the unit stands somewhere not finite.
        const glm::vec3 way = point - at;
        const bool kept = way.y == 0.0f && !unit.parent();
        if (kept && SameBits(glm::vec2(way.x, way.z), way_) &&
            SameBits(unit.localRotation(), turned_))
            return;
        unit.LookAt(point);
        way_ = {way.x, way.z};
        turned_ = kept ? unit.localRotation() : glm::quat(0, 0, 0, 0);
    }

  private:
    glm::vec2 way_{0.0f};
    glm::quat turned_{0, 0, 0, 0};  // no rotation a transform ever has: nothing is kept yet
};

}  // namespace sf
