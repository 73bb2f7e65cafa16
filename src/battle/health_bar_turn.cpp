#include "battle/health_bar_turn.h"

#include "platform/core/object.h"
#include "platform/core/same_bits.h"

namespace sf {

void HealthBarTurn::Face(Transform& unit, Transform& holder, const glm::vec3& camera) {
    // holder.parent() != &unit || unit.parent(), read off the objects in line.
    const Object& u = unit.gameObject();
    if (holder.gameObject().parent() != &u || u.parent()) {
        // Deeper hierarchies depend on more than is remembered here: always turn.
        remembered_ = false;
        holder.LookAt(2.0f * unit.position() - camera);
        return;
    }
    const Inputs now{camera, unit.localPosition(), unit.localRotation(), unit.localScale(),
                     holder.localPosition()};
    if (remembered_ && SameBits(now, last_) && SameBits(holder.localRotation(), turned_)) return;
    // holder.LookAt(point), with the holder's parent known to be the root unit.
    const glm::vec3 point = 2.0f * unit.localPosition() - camera;
    const glm::vec3 dir = point - unit.TransformPoint(now.holderPosition);
    if (!(glm::dot(dir, dir) < 1e-12f)) holder.SetRotation(LookRotation(dir));
    last_ = now;
    turned_ = holder.localRotation();
    remembered_ = true;
}

}  // namespace sf
