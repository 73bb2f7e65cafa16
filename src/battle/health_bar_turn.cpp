#include "battle/health_bar_turn.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/object.h"
#include "platform/core/same_bits.h"

namespace sf {
namespace {
// Four floats side by side in the compiler's vector type. Each lane rounds as the matching
// component of a glm vec4 does, so a product worked out here holds glm's bits.
using Lanes = float __attribute__((vector_size(16)));

// The matrix a times one column c of another, in glm's order: ((a0 c0 + a1 c1) + a2 c2) + a3 c3.
Lanes Times(const Lanes (&a)[4], const Lanes& c) {
    return ((a[0] * c[0] + a[1] * c[1]) + a[2] * c[2]) + a[3] * c[3];
}

// Where a child at `local` under a root `unit` stands: the unit's localToWorldMatrix (translate
// × rotate × scale, from identities) times the point, the transform's own steps four lanes at a
// time instead of one component at a time.
glm::vec3 UnderRoot(const Transform& unit, const glm::vec3& local) {
    const glm::vec3 p = unit.localPosition(), s = unit.localScale();
    const glm::mat3 r = glm::mat3_cast(unit.localRotation());
    const Lanes e[4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const Lanes move[4] = {e[0], e[1], e[2], ((e[0] * p.x + e[1] * p.y) + e[2] * p.z) + e[3]};
    const Lanes turn[4] = {Lanes{r[0][0], r[0][1], r[0][2], 0}, Lanes{r[1][0], r[1][1], r[1][2], 0},
                           Lanes{r[2][0], r[2][1], r[2][2], 0}, e[3]};
    const Lanes moved[4] = {Times(move, turn[0]), Times(move, turn[1]), Times(move, turn[2]),
                            Times(move, turn[3])};
    const Lanes size[4] = {e[0] * s.x, e[1] * s.y, e[2] * s.z, e[3]};
    const Lanes m[4] = {Times(moved, size[0]), Times(moved, size[1]), Times(moved, size[2]),
                        Times(moved, size[3])};
    const Lanes at = (m[0] * local.x + m[1] * local.y) + (m[2] * local.z + m[3] * 1.0f);
    return {at[0], at[1], at[2]};
}
}  // namespace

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
    // holder.LookAt(point), with the holder's world place worked out here.
    const glm::vec3 point = 2.0f * unit.localPosition() - camera;
    const glm::vec3 dir = point - UnderRoot(unit, now.holderPosition);
    if (!(glm::dot(dir, dir) < 1e-12f)) holder.SetRotation(LookRotation(dir));
    last_ = now;
    turned_ = holder.localRotation();
    remembered_ = true;
}

}  // namespace sf
