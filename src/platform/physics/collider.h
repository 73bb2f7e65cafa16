#pragma once
// Collider shapes on scene objects. A collider takes part in trigger contacts and ray casts
// while it is enabled and its object is active; its world shape follows the object's
// transform (position, rotation and scale) at the moment it is asked for.
//
// Scale: a sphere's radius grows with the largest scale axis; a box's size with each axis; a
// capsule's height with its own axis and its radius with the larger of the other two.
#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/core/component.h"
#include "platform/core/ray.h"
#include "platform/physics/box_lanes.h"
#include "platform/physics/shapes.h"

namespace sf {

class Rigidbody;
class StillBoxes;
struct RaycastHit;

class Collider : public Component {
  public:
    ~Collider() override;

    // Triggers report contacts (OnTriggerEnter / OnTriggerExit) instead of blocking.
    bool isTrigger = false;

  private:
    const ShapeType type_;  // which of the three kinds this is (in the bytes after isTrigger)

  public:
    glm::vec3 center{0.0f};  // offset of the shape in the object's space

    // The body this collider moves with: a Rigidbody on its own object or the nearest one up
    // the parents (only bodies that are enabled and active count).
    Rigidbody* attachedRigidbody() const;
    WorldShape worldShape() const;
    // worldShape().Bounds(), bit for bit, without building the shape.
    Aabb bounds() const;
    // This collider alone, whatever its layer or trigger flag.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The same for the scene queries: a bounding-sphere test first, the exact shape after.
    bool CastRay(const Ray& ray, float maxDistance, ShapeHit& hit) const;

    // Creation order: the stable identity of contact pairs.
    uint64_t sequence() const { return sequence_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    explicit Collider(ShapeType type);
    template <class R>
    void DescribeCollider(R& r) {
        r("isTrigger", isTrigger);
        r("center", center);
    }
    // The world position of `center`, and the object's world rotation and scale.
    struct Frame {
        glm::vec3 center;
        glm::quat rotation;
        glm::vec3 scale;
    };
    // With `turns` false the rotation is left at the object's own (a sphere has no use for it).
    template <bool turns = true>
    Frame WorldFrame() const;
    // Where the object's rotation and scale put `center` relative to the object's own origin
    // (WorldFrame adds it when `center` is not zero).
    glm::vec3 TurnedCenter(const glm::quat& rotation, const glm::vec3& scale) const {
        return rotation * (scale * center);
    }
    virtual WorldShape ShapeFor(const Frame& f) const = 0;
    // The box is the shape's reach around the frame's centre: a sphere's radius, a box's
    // extents along the world axes, a capsule's half core segment and radius. ShapeFor(f).
    // Bounds() is Around(ReachFor(f.rotation, f.scale), f.center), in the same arithmetic; the
    // trigger step wants only the box of the many colliders no mover comes near, and keeps the
    // reach of those that did not turn.
    struct Reach {
        glm::vec3 half{0.0f};
        float radius = 0.0f;
        BoxLanes::F lanes() const { return BoxLanes::F{half.x, half.y, half.z, radius}; }
    };
    virtual Reach ReachFor(const glm::quat& rotation, const glm::vec3& scale) const = 0;
    // A sphere's or capsule's shape is made from its reach as well (ShapeFor does), so a kept
    // reach gives the shape too; a box's needs its axes, which the reach does not hold.
    static WorldShape RoundShape(ShapeType type, const Reach& r, const glm::vec3& centre) {
        if (type == ShapeType::Sphere) return WorldShape::Sphere(centre, r.radius);
        return WorldShape::Capsule(centre - r.half, centre + r.half, r.radius);
    }
    static Aabb Around(ShapeType type, const Reach& r, const glm::vec3& centre) {
        return Corners(type, r.lanes(), BoxLanes::Of(centre)).box();
    }
    // Around in lanes: the reach's half extents and radius, the centre's x, y and z.
    static BoxLanes Corners(ShapeType type, BoxLanes::F reach, BoxLanes::F centre);
    // The bits of `center` and the kind's own shape fields: a kept reach holds while they are
    // the same.
    using ShapeBits = std::array<uint32_t, 6>;
    ShapeBits shapeBits() const;
    bool HasShape(const ShapeBits& bits) const;
    // Radius of a sphere around `center` that holds the shape.
    virtual float BoundingRadius(const glm::vec3& scale) const = 0;
    // A template value that cannot make a shape (negative sizes, an unknown axis).
    virtual void Validate() {}

  private:
    friend class PhysicsSystem;
    friend class StillBoxes;
    uint64_t sequence_;
    int registryIndex_ = -1;
};

class SphereCollider : public Collider {
    SF_COMPONENT(SphereCollider)
  public:
    SphereCollider() : Collider(ShapeType::Sphere) {}
    float radius = 0.5f;

    template <class R>
    void Describe(R& r) {
        DescribeCollider(r);
        r("radius", radius);
    }

  protected:
    friend class Collider;  // worldShape makes a sphere's without the virtual call
    WorldShape ShapeFor(const Frame& f) const override;
    Reach ReachFor(const glm::quat& rotation, const glm::vec3& scale) const override;
    float BoundingRadius(const glm::vec3& scale) const override;
    void Validate() override;
};

class BoxCollider : public Collider {
    SF_COMPONENT(BoxCollider)
  public:
    BoxCollider() : Collider(ShapeType::Box) {}
    glm::vec3 size{1.0f};

    template <class R>
    void Describe(R& r) {
        DescribeCollider(r);
        r("size", size);
    }

  protected:
    WorldShape ShapeFor(const Frame& f) const override;
    Reach ReachFor(const glm::quat& rotation, const glm::vec3& scale) const override;
    float BoundingRadius(const glm::vec3& scale) const override;
    void Validate() override;
};

class CapsuleCollider : public Collider {
    SF_COMPONENT(CapsuleCollider)
  public:
    CapsuleCollider() : Collider(ShapeType::Capsule) {}
    enum Axis : int32_t { X = 0, Y = 1, Z = 2 };

    float radius = 0.5f;
    float height = 2.0f;  // end to end, caps included
    int32_t direction = Y;

    template <class R>
    void Describe(R& r) {
        DescribeCollider(r);
        r("radius", radius);
        r("height", height);
        r("direction", direction);
    }

  protected:
    WorldShape ShapeFor(const Frame& f) const override;
    Reach ReachFor(const glm::quat& rotation, const glm::vec3& scale) const override;
    float BoundingRadius(const glm::vec3& scale) const override;
    void Validate() override;
};

// The fields a kept reach was made from, as bits: `center`, then a sphere's radius, a box's
// size, or a capsule's radius, height and direction.
namespace detail {
template <class F>
void PutBits(uint32_t* to, const F& field) {
    static_assert(sizeof(F) % 4 == 0);
    std::memcpy(to, &field, sizeof field);
}
template <class F>
bool SameBits(const uint32_t* bits, const F& field) {
    return std::memcmp(bits, &field, sizeof field) == 0;
}
}  // namespace detail

inline Collider::ShapeBits Collider::shapeBits() const {
    using detail::PutBits;
    ShapeBits bits{};
    PutBits(&bits[0], center);
    switch (type_) {
        case ShapeType::Sphere:
            PutBits(&bits[3], static_cast<const SphereCollider*>(this)->radius);
            break;
        case ShapeType::Box:
            PutBits(&bits[3], static_cast<const BoxCollider*>(this)->size);
            break;
        case ShapeType::Capsule: {
            const auto* k = static_cast<const CapsuleCollider*>(this);
            PutBits(&bits[3], k->radius);
            PutBits(&bits[4], k->height);
            PutBits(&bits[5], k->direction);
            break;
        }
    }
    return bits;
}

inline bool Collider::HasShape(const ShapeBits& bits) const {
    using detail::SameBits;
    if (!SameBits(&bits[0], center)) return false;
    switch (type_) {
        case ShapeType::Sphere:
            return SameBits(&bits[3], static_cast<const SphereCollider*>(this)->radius);
        case ShapeType::Box:
            return SameBits(&bits[3], static_cast<const BoxCollider*>(this)->size);
        case ShapeType::Capsule:
            break;
    }
    const auto* k = static_cast<const CapsuleCollider*>(this);
    return SameBits(&bits[3], k->radius) && SameBits(&bits[4], k->height) &&
           SameBits(&bits[5], k->direction);
}

inline BoxLanes Collider::Corners(ShapeType type, BoxLanes::F reach, BoxLanes::F c) {
    const BoxLanes::F radius = BoxLanes::Lane<3>(reach);
    switch (type) {
        case ShapeType::Sphere:
            return {c - radius, c + radius};
        case ShapeType::Box:
            return {c - reach, c + reach};
        case ShapeType::Capsule:
            break;
    }
    const BoxLanes::F a = c - reach, b = c + reach;
    // glm::min and glm::max as they choose, lane by lane.
    return {(b < a ? b : a) - radius, (a < b ? b : a) + radius};
}

}  // namespace sf
