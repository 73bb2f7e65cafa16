/*
 * Builds triangle lists for boxes, planes, cylinders, spheres and capsules around the origin. Flat
 * shapes are put together from quads; round ones are described as a profile running from top to
 * bottom, which Lathe turns about the y axis. The corners of each face run anticlockwise seen from
 * outside, so (b - a) x (c - a) points outward, and new faces must keep that order.
 */
#include "frontend/sdl/shape_mesh.h"

#include <algorithm>
#include <cmath>

namespace sf {
namespace {

constexpr float kPi = 3.14159265f;

// Corners go round the edge in order; the quad is split along a-c and both halves keep its
// winding.
void Quad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
          std::vector<ShapeTriangle>& out) {
    out.push_back({{a, b, c}});
    out.push_back({{a, c, d}});
}

// p scales the signs of a corner by the half extents. The faces come in the order +z, -z, +x, -x,
// +y, -y.
void Box(const glm::vec3& h, std::vector<ShapeTriangle>& out) {
    auto p = [&](float x, float y, float z) { return glm::vec3(x * h.x, y * h.y, z * h.z); };
    Quad(p(-1, -1, 1), p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), out);
    Quad(p(1, -1, -1), p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), out);
    Quad(p(1, -1, 1), p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), out);
    Quad(p(-1, -1, -1), p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), out);
    Quad(p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1), p(-1, 1, -1), out);
    Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1), out);
}

// A surface of revolution about y from a profile of (radius fraction, y) points, top to
// bottom; x and z radii are the half extents.
void Lathe(const std::vector<glm::vec2>& profile, float rx, float rz, int kSegments,
           std::vector<ShapeTriangle>& out) {
    // The modulo makes the last segment end on exactly the points where the first began, so the
    // seam closes without a gap.
    auto at = [&](const glm::vec2& p, int s) {
        const float a = 2.0f * kPi * static_cast<float>(s % kSegments) / kSegments;
        return glm::vec3(std::cos(a) * p.x * rx, p.y, std::sin(a) * p.x * rz);
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        for (int s = 0; s < kSegments; ++s) {
            const glm::vec3 a = at(profile[i], s), b = at(profile[i], s + 1);
            const glm::vec3 c = at(profile[i + 1], s + 1), d = at(profile[i + 1], s);
            // At a pole the radius is 0 and two corners of the quad coincide, so just the other
            // triangle is emitted.
            if (profile[i].x > 1e-6f) out.push_back({{a, b, c}});
            if (profile[i + 1].x > 1e-6f) out.push_back({{a, c, d}});
        }
}

// Profile of a sphere's cap from the pole to the equator, offset in y.
void Cap(float r, float yOffset, bool top, int rings, std::vector<glm::vec2>& profile) {
    // The top cap runs from pole to equator and the bottom one from equator to pole, so top
    // followed by bottom gives one profile in descending y, as Lathe's winding needs.
    for (int i = 0; i <= rings; ++i) {
        const float phi = 0.5f * kPi * static_cast<float>(top ? i : rings - i) / rings;
        const float y = std::cos(phi) * r * (top ? 1.0f : -1.0f);
        profile.push_back({std::sin(phi), y + yOffset});
    }
}

}  // namespace

void AppendShapeTriangles(MeshShape shape, const glm::vec3& size, std::vector<ShapeTriangle>& out,
                          int segments) {
    const glm::vec3 h = size * 0.5f;
    const int n = std::clamp(segments, 3, kMaxSegments);
    // Rings per cap follow the segment count: 14 segments give 4, 8 give 2 and 5 give 1, which
    // makes each cap a plain cone.
    const int rings = n >= 10 ? 4 : n >= 6 ? 2 : 1;
    switch (shape) {
        case MeshShape::Box:
            Box(h, out);
            break;
        case MeshShape::Plane:
            // Wound to face up, towards +y; the y extent of the size is not used.
            Quad({-h.x, 0, -h.z}, {-h.x, 0, h.z}, {h.x, 0, h.z}, {h.x, 0, -h.z}, out);
            break;
        case MeshShape::Cylinder:
            // The points of radius 0 at both ends close the cylinder with flat discs.
            Lathe({{0, h.y}, {1, h.y}, {1, -h.y}, {0, -h.y}}, h.x, h.z, n, out);
            break;
        case MeshShape::Sphere: {
            std::vector<glm::vec2> profile;
            Cap(h.y, 0.0f, true, rings, profile);
            Cap(h.y, 0.0f, false, rings, profile);
            Lathe(profile, h.x, h.z, n, out);
            break;
        }
        case MeshShape::Capsule: {
            // Round ends as wide as the capsule; a capsule shorter than it is wide is a sphere.
            const float r = std::min(std::max(h.x, h.z), h.y);
            // Half the length of the straight wall. A size of (1, 2, 1) gives r = 0.5 and straight
            // = 0.5, so the caps meet the wall at y = 0.5 and -0.5, and Lathe forms the wall by
            // joining the two equators.
            const float straight = h.y - r;
            std::vector<glm::vec2> profile;
            Cap(r, straight, true, std::max(1, rings - 1), profile);
            Cap(r, -straight, false, std::max(1, rings - 1), profile);
            Lathe(profile, h.x, h.z, n, out);
            break;
        }
    }
}

}  // namespace sf
