/*
 * Turns sphere, box and capsule settings into world-space shapes, bounds and ray hits, and enters
 * each collider in the physics system while it is enabled. Queries start from WorldFrame, which
 * folds the parent chain into one centre, rotation and scale; the per-type functions then size the
 * shape from that frame. Nothing computed is stored here, so a moved object or changed field shows
 * in the next call. Negative sizes and mirrored scales are made positive at the point of use, and
 * validation only warns.
 */
#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"

namespace sf {

SF_REGISTER(SphereCollider);
SF_REGISTER(BoxCollider);
SF_REGISTER(CapsuleCollider);

namespace {

uint64_t nextSequence = 1;

float MaxAbs(float a, float b) {
    return std::max(std::abs(a), std::abs(b));
}

void WarnNegative(const Collider& c, const char* field) {
    Log::Warning(fmt::format("{} on '{}': {} must not be negative; its absolute value is used",
                             c.GetClass().name, c.gameObject().name(), field));
}

}  // namespace

Collider::Collider(ShapeType type) : type_(type), sequence_(nextSequence++) {}

Collider::~Collider() {
    // OnDisable removes too, so Remove has to accept a collider that is no longer registered.
    PhysicsSystem::Get().Remove(*this);
}

void Collider::OnEnable() {
    Validate();
    PhysicsSystem::Get().Add(*this);
}

void Collider::OnDisable() {
    PhysicsSystem::Get().Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    return PhysicsSystem::Get().BodyAbove(gameObject());
}

template <bool turns>
Collider::Frame Collider::WorldFrame() const {
    // One walk up the parents applies each level's scale, rotation and offset to the centre
    // (exactly what Transform::TransformPoint does) and gathers rotation and scale. The own
    // level is done apart: most colliders sit at their object's origin on a root object.
    const Object* o = &gameObject();
    const Transform& own = o->transform();
    Frame f{own.localPosition(), own.localRotation(), own.localScale()};
    if (center != glm::vec3(0.0f)) f.center += TurnedCenter(f.rotation, f.scale);
    for (o = o->parent(); o; o = o->parent()) {
        const Transform& t = o->transform();
        const glm::vec3 ls = t.localScale();
        const glm::quat lr = t.localRotation();
        // Scale, then rotation, then offset: under a parent at (10,0,0), turned 90 degrees about y
        // and scaled by 2, a centre of (1,0,0) becomes (2,0,0), (0,0,-2), then (10,0,-2).
        f.center = t.localPosition() + lr * (ls * f.center);
        // Without turns the result holds only the object's own rotation, so it suits only shapes
        // that ignore rotation.
        if constexpr (turns) f.rotation = lr * f.rotation;
        // Multiplied axis by axis, so the skew of a turned child under an unevenly scaled parent
        // is not represented.
        f.scale *= ls;
    }
    return f;
}

WorldShape Collider::worldShape() const {
    // Most shapes asked for are arrows' spheres: made here, without the call or the rotation.
    if (type_ == ShapeType::Sphere)
        return static_cast<const SphereCollider*>(this)->SphereCollider::ShapeFor(
            WorldFrame<false>());
    return ShapeFor(WorldFrame());
}

Aabb Collider::bounds() const {
    const Frame f = WorldFrame();
    return Around(type_, ReachFor(f.rotation, f.scale), f.center);
}


// Rejects on the bounding sphere before building the exact shape. The direction must be unit
// length for `along` to be a distance. With r = 1 and maxDistance = 10, a centre 11.5 along is
// dropped, while one 10.8 along goes on to the exact test.
bool Collider::CastRay(const Ray& ray, float maxDistance, ShapeHit& hit) const {
    const Frame f = WorldFrame();
    const float r = BoundingRadius(f.scale);
    const glm::vec3 m = f.center - ray.origin;
    const float along = glm::dot(m, ray.direction);
    if (along < -r || along - r > maxDistance) return false;
    const glm::vec3 across = m - ray.direction * along;
    if (glm::dot(across, across) > r * r) return false;
    return RayCast(ShapeFor(f), ray.origin, ray.direction, maxDistance, hit);
}

// `hit` is left untouched on a miss.
bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    ShapeHit h;
    if (!CastRay(ray, maxDistance, h)) return false;
    hit.point = ray.GetPoint(h.distance);
    hit.normal = h.normal;
    hit.distance = h.distance;
    hit.collider = const_cast<Collider*>(this);
    return true;
}

// The largest axis scale wins, so the shape stays a sphere: radius 0.5 under scale (1,-3,2) gives
// 1.5.
float SphereCollider::BoundingRadius(const glm::vec3& s) const {
    return std::abs(radius) * std::max(MaxAbs(s.x, s.y), std::abs(s.z));
}

WorldShape SphereCollider::ShapeFor(const Frame& f) const {
    // RoundShape of ReachFor's radius, without the reach.
    return WorldShape::Sphere(f.center, SphereCollider::BoundingRadius(f.scale));
}

Collider::Reach SphereCollider::ReachFor(const glm::quat&, const glm::vec3& scale) const {
    return {glm::vec3(0.0f), BoundingRadius(scale)};
}

void SphereCollider::Validate() {
    if (radius < 0.0f) WarnNegative(*this, "radius");
}

// Half the diagonal: a scaled size of (2,4,4) gives 3.
float BoxCollider::BoundingRadius(const glm::vec3& s) const {
    return glm::length(size * s) * 0.5f;
}

WorldShape BoxCollider::ShapeFor(const Frame& f) const {
    return WorldShape::Box(f.center, glm::mat3_cast(f.rotation), glm::abs(size * f.scale) * 0.5f);
}

Collider::Reach BoxCollider::ReachFor(const glm::quat& rotation, const glm::vec3& scale) const {
    const glm::mat3 axes = glm::mat3_cast(rotation);
    const glm::vec3 half = glm::abs(size * scale) * 0.5f;
    glm::vec3 e{0.0f};
    // Each turned axis adds its share to the world extents: half sizes (2,1,1) turned 90 degrees
    // about y give (1,1,2).
    for (int j = 0; j < 3; ++j) e += glm::abs(axes[j]) * half[j];
    return {e, 0.0f};
}

void BoxCollider::Validate() {
    if (glm::any(glm::lessThan(size, glm::vec3(0.0f)))) WarnNegative(*this, "size");
}

namespace {
struct CapsuleSize {
    int axis;
    float radius, halfLength;
};
CapsuleSize Measure(const CapsuleCollider& c, const glm::vec3& s) {
    const int axis = c.direction >= 0 && c.direction <= 2 ? c.direction : CapsuleCollider::Y;
    static constexpr int kOther[3][2] = {{1, 2}, {2, 0}, {0, 1}};  // the two axes across
    // Direction y, radius 0.5 and height 2 under scale (1,3,2) give radius 1 and half length 3.
    return {axis, std::abs(c.radius) * MaxAbs(s[kOther[axis][0]], s[kOther[axis][1]]),
            std::abs(c.height * s[axis]) * 0.5f};
}
// Half the core segment, along the capsule's own axis.
glm::vec3 CoreHalf(const CapsuleSize& m) {
    glm::vec3 local{0.0f};
    // Height includes the round ends; when they use it all up, the core shrinks to a point and the
    // capsule becomes a sphere.
    local[m.axis] = std::max(m.halfLength - m.radius, 0.0f);
    return local;
}
}  // namespace

float CapsuleCollider::BoundingRadius(const glm::vec3& s) const {
    const CapsuleSize m = Measure(*this, s);
    return std::max(m.radius, m.halfLength);
}

WorldShape CapsuleCollider::ShapeFor(const Frame& f) const {
    return RoundShape(ShapeType::Capsule, CapsuleCollider::ReachFor(f.rotation, f.scale),
                      f.center);
}

Collider::Reach CapsuleCollider::ReachFor(const glm::quat& rotation,
                                          const glm::vec3& scale) const {
    const CapsuleSize m = Measure(*this, scale);
    // Runs from the centre to one end of the core, so components may be negative.
    return {rotation * CoreHalf(m), m.radius};
}

void CapsuleCollider::Validate() {
    if (radius < 0.0f) WarnNegative(*this, "radius");
    if (height < 0.0f) WarnNegative(*this, "height");
    if (direction < X || direction > Z)
        Log::Warning(
            fmt::format("CapsuleCollider on '{}': direction {} is not 0 (x), 1 (y) or "
                        "2 (z); the y axis is used",
                        gameObject().name(), direction));
}

}  // namespace sf
