#pragma once
// Collider shapes on scene objects. A collider takes part in trigger contacts and ray casts
// while it is enabled and its object is active; its world shape follows the object's
// transform (position, rotation and scale) at the moment it is asked for.
//
// Scale: a sphere's radius grows with the largest scale axis; a box's size with each axis; a
// capsule's height with its own axis and its radius with the larger of the other two.
#include <glm/glm.hpp>

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ray.h"
#include "platform/physics/shapes.h"

namespace sf {

class Rigidbody;
struct RaycastHit;

class Collider : public Component {
  public:
    ~Collider() override;

    // Triggers report contacts (OnTriggerEnter / OnTriggerExit) instead of blocking.
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset of the shape in the object's space

    // The body this collider moves with: a Rigidbody on its own object or the nearest one up
    // the parents (only bodies that are enabled and active count).
    Rigidbody* attachedRigidbody() const;
    WorldShape worldShape() const;
    // worldShape().Bounds(), bit for bit, without building the shape.
    Aabb bounds() const { return BoundsFor(WorldFrame()); }
    // This collider alone, whatever its layer or trigger flag.
    bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;
    // The same for the scene queries: a bounding-sphere test first, the exact shape after.
    bool CastRay(const Ray& ray, float maxDistance, ShapeHit& hit) const;

    // Creation order: the stable identity of contact pairs.
    uint64_t sequence() const { return sequence_; }

    void OnEnable() override;
    void OnDisable() override;

  protected:
    Collider();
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
    Frame WorldFrame() const;
    virtual WorldShape ShapeFor(const Frame& f) const = 0;
    // ShapeFor(f).Bounds() in the same arithmetic: the trigger step wants only the box of the
    // many colliders no mover comes near.
    virtual Aabb BoundsFor(const Frame& f) const = 0;
    // Radius of a sphere around `center` that holds the shape.
    virtual float BoundingRadius(const glm::vec3& scale) const = 0;
    // A template value that cannot make a shape (negative sizes, an unknown axis).
    virtual void Validate() {}

  private:
    friend class PhysicsSystem;
    uint64_t sequence_;
    int registryIndex_ = -1;
};

class SphereCollider : public Collider {
    SF_COMPONENT(SphereCollider)
  public:
    float radius = 0.5f;

    template <class R>
    void Describe(R& r) {
        DescribeCollider(r);
        r("radius", radius);
    }

  protected:
    WorldShape ShapeFor(const Frame& f) const override;
    Aabb BoundsFor(const Frame& f) const override;
    float BoundingRadius(const glm::vec3& scale) const override;
    void Validate() override;
};

class BoxCollider : public Collider {
    SF_COMPONENT(BoxCollider)
  public:
    glm::vec3 size{1.0f};

    template <class R>
    void Describe(R& r) {
        DescribeCollider(r);
        r("size", size);
    }

  protected:
    WorldShape ShapeFor(const Frame& f) const override;
    Aabb BoundsFor(const Frame& f) const override;
    float BoundingRadius(const glm::vec3& scale) const override;
    void Validate() override;
};

class CapsuleCollider : public Collider {
    SF_COMPONENT(CapsuleCollider)
  public:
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
    Aabb BoundsFor(const Frame& f) const override;
    float BoundingRadius(const glm::vec3& scale) const override;
    void Validate() override;
};

}  // namespace sf
