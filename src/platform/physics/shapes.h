#pragma once
// Collider shapes in world space and the exact tests between them: ray casts and overlaps.
// Pure geometry, no scene: colliders build these from their transforms (see collider.h).
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>

namespace sf {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    bool Contains(const glm::vec3& p) const {
        return glm::all(glm::lessThanEqual(min, p)) && glm::all(glm::lessThanEqual(p, max));
    }
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

enum class ShapeType : uint8_t { Sphere, Box, Capsule };

struct WorldShape {
    ShapeType type = ShapeType::Sphere;
    glm::vec3 center{0.0f};
    float radius = 0.0f;           // sphere, capsule
    glm::mat3 axes{1.0f};          // box: its unit axes as columns
    glm::vec3 half{0.0f};          // box: half extents along those axes
    glm::vec3 p0{0.0f}, p1{0.0f};  // capsule: ends of the core segment

    static WorldShape Sphere(const glm::vec3& c, float r) {
        WorldShape s;
        s.type = ShapeType::Sphere;
        s.center = c;
        s.radius = r;
        return s;
    }
    static WorldShape Box(const glm::vec3& c, const glm::mat3& axes, const glm::vec3& half) {
        WorldShape s;
        s.type = ShapeType::Box;
        s.center = c;
        s.axes = axes;
        s.half = half;
        return s;
    }
    static WorldShape Capsule(const glm::vec3& a, const glm::vec3& b, float r) {
        WorldShape s;
        s.type = ShapeType::Capsule;
        s.center = (a + b) * 0.5f;
        s.p0 = a;
        s.p1 = b;
        s.radius = r;
        return s;
    }

    Aabb Bounds() const {
        switch (type) {
            case ShapeType::Sphere:
                return {center - glm::vec3(radius), center + glm::vec3(radius)};
            case ShapeType::Box: {
                glm::vec3 e{0.0f};
                for (int j = 0; j < 3; ++j) e += glm::abs(axes[j]) * half[j];
                return {center - e, center + e};
            }
            case ShapeType::Capsule:
                return {glm::min(p0, p1) - glm::vec3(radius), glm::max(p0, p1) + glm::vec3(radius)};
        }
        return {};
    }
    // Whether the point lies inside or on the surface.
    bool Contains(const glm::vec3& p) const;
};

struct ShapeHit {
    float distance = 0.0f;
    glm::vec3 normal{0.0f};
};

// First crossing of the surface by a ray with a unit direction, within maxDistance. A ray that
// starts inside the shape does not hit it (so a tap from inside a volume reaches what is
// beyond it).
bool RayCast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
             ShapeHit& hit);

// Whether two shapes share any point (touching counts).
bool Overlap(const WorldShape& a, const WorldShape& b);  // in line, below

// Squared distance between segment [a, b] and the box with half extents h centred at the
// origin, both in the box's own frame. Exact: the distance is piecewise quadratic along the
// segment, with breaks where the segment crosses a face plane.
float SegmentBoxDistanceSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h);
namespace detail {
constexpr float kParallel = 1e-8f;  // a squared length below which a segment is a point
}
// In line: a sphere against a capsule is most of what the trigger step asks.
inline glm::vec3 ClosestPointOnSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    if (len2 <= detail::kParallel) return a;
    return a + ab * std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f);
}

namespace detail {
// Overlap of the pairs with a box or two capsules (ordered by type, as Overlap leaves them).
bool OverlapSolid(const WorldShape& a, const WorldShape& b);
}  // namespace detail

// In line for a sphere against a sphere or a capsule: an arrow against a unit or an arrow.
inline bool Overlap(const WorldShape& a, const WorldShape& b) {
    // Order the pair so each combination is handled once.
    if (static_cast<int>(a.type) > static_cast<int>(b.type)) return Overlap(b, a);
    if (a.type == ShapeType::Sphere && b.type != ShapeType::Box) {
        const float rs = a.radius + b.radius;
        const glm::vec3 d =
            a.center - (b.type == ShapeType::Sphere ? b.center
                                                    : ClosestPointOnSegment(a.center, b.p0, b.p1));
        return glm::dot(d, d) <= rs * rs;
    }
    return detail::OverlapSolid(a, b);
}

}  // namespace sf
