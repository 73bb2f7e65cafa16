/*
 * Turns a scene part first into lit world triangles and then into screen polygons. DetailFor
 * chooses a segment count, where 0 asks for a flat shape facing the eye. BuildPart reads that
 * count from the part, fills p.triangles and cuts long ones with SplitInto; ProjectPart must come
 * after it, since it culls, clips and projects those triangles into p.screen. Flat shapes and the
 * splitting length depend on the view, so the world triangles are tied to the view they were built
 * for as well.
 */
#include "frontend/sdl/scene_parts.h"

#include <algorithm>
#include <cmath>
#include "frontend/sdl/sdl_color.h"

#include "frontend/sdl/shape_mesh.h"
#include "platform/render/render_settings.h"

namespace sf {
namespace {

constexpr float kMaxEdge = 2.5f;
constexpr float kStickBelowPixels = 4.5f;
constexpr float kBallBelowPixels = 5.0f;

glm::vec3 Column(const glm::mat4& m, int i) {
    return glm::vec3(m[i]);
}

bool IsRound(MeshShape m) {
    return m == MeshShape::Capsule || m == MeshShape::Cylinder || m == MeshShape::Sphere;
}

// Thin upright shapes (limbs, shafts, poles) are drawn as a band facing the eye.
void FlatStick(ScenePart& p, const RenderView& view, const Lighting& light) {
    // Column 1 of the model carries the world scale and direction of the local y axis, so this is
    // the stick's whole length as a vector.
    const glm::vec3 axis = Column(p.model, 1) * p.size.y;
    const float width = std::max(glm::length(Column(p.model, 0)) * p.size.x,
                                 glm::length(Column(p.model, 2)) * p.size.z);
    const glm::vec3 a = p.centre - axis * 0.5f, b = p.centre + axis * 0.5f;
    glm::vec3 toEye = view.orthographic ? -view.forward : view.eye - p.centre;
    const float len = glm::length(axis);
    const glm::vec3 dir = len > 1e-6f ? axis / len : glm::vec3(0, 1, 0);
    glm::vec3 side = glm::cross(dir, toEye);
    // Looking straight along the stick makes the cross product vanish, and normalizing it would
    // give NaN.
    if (glm::dot(side, side) < 1e-12f) side = view.right;
    side = glm::normalize(side) * (width * 0.5f);
    // Removing the part of toEye along the stick leaves a normal perpendicular to the band, so it
    // is lit like the side turned to the eye.
    glm::vec3 n = toEye - dir * glm::dot(toEye, dir);
    n = glm::dot(n, n) > 1e-12f ? glm::normalize(n) : -view.forward;
    const glm::vec4 c(light.Shade(glm::vec3(p.color), n), p.color.a);
    p.triangles.push_back({{a - side, a + side, b + side}, n, c});
    p.triangles.push_back({{a - side, b + side, b - side}, n, c});
}

// A hexagon in the camera's right and up plane, its radius half the largest scaled dimension. Four
// triangles fan out from ring[0].
void FlatBall(ScenePart& p, const RenderView& view, const Lighting& light) {
    const float r = std::max({glm::length(Column(p.model, 0)) * p.size.x,
                              glm::length(Column(p.model, 1)) * p.size.y,
                              glm::length(Column(p.model, 2)) * p.size.z}) *
                    0.5f;
    const glm::vec3 n = view.orthographic ? -view.forward : glm::normalize(view.eye - p.centre);
    const glm::vec4 c(light.Shade(glm::vec3(p.color), n), p.color.a);
    glm::vec3 ring[6];
    for (int i = 0; i < 6; ++i) {
        const float t = 6.2831853f * (static_cast<float>(i) + 0.5f) / 6.0f;
        ring[i] = p.centre + (view.right * std::cos(t) + view.up * std::sin(t)) * r;
    }
    for (int i = 1; i + 1 < 6; ++i) p.triangles.push_back({{ring[0], ring[i], ring[i + 1]}, n, c});
}

}  // namespace

// Sizes are world lengths, measured in pixels at the given depth. A cylinder 20 pixels across gets
// 14 segments, if kMaxSegments allows; one 4 pixels across becomes a flat stick when taller than
// 1.5 times its width, otherwise it keeps the minimum of 5. The clamps need kMaxSegments to be at
// least 6.
int DetailFor(MeshShape mesh, const glm::vec3& s, const RenderView& view, float depth) {
    if (!IsRound(mesh)) return kMaxSegments;
    const float across = view.PixelsAt(std::max(s.x, s.z), depth);
    if (mesh == MeshShape::Sphere) {
        if (view.PixelsAt(std::max({s.x, s.y, s.z}), depth) < kBallBelowPixels) return 0;
        return std::clamp(static_cast<int>(across * 0.5f), 6, kMaxSegments);
    }
    if (across < kStickBelowPixels && s.y > std::max(s.x, s.z) * 1.5f) return 0;
    return std::clamp(static_cast<int>(across * 0.7f), 5, kMaxSegments);
}

// Halves the longest edge until none exceeds maxEdge. A right triangle with legs of 4 and a limit
// of 2.5 is cut at 5.66, then 4, then 2.83, ending as 8 pieces. Both halves keep the corner order,
// and normal and colour pass through unchanged.
void SplitInto(const glm::vec3 (&v)[3], const glm::vec3& normal, const glm::vec4& color,
               float maxEdge, std::vector<WorldTriangle>& out, int depth) {
    int longest = -1;
    float best = maxEdge * maxEdge;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 e = v[(i + 1) % 3] - v[i];
        const float l2 = glm::dot(e, e);
        if (l2 > best) {
            best = l2;
            longest = i;
        }
    }
    // The depth limit ends the recursion for huge triangles, whose pieces may then still have
    // edges above maxEdge.
    if (longest < 0 || depth >= 16) {
        out.push_back({{v[0], v[1], v[2]}, normal, color});
        return;
    }
    const glm::vec3& a = v[longest];
    const glm::vec3& b = v[(longest + 1) % 3];
    const glm::vec3& c = v[(longest + 2) % 3];
    const glm::vec3 m = (a + b) * 0.5f;
    const glm::vec3 t1[3] = {a, m, c}, t2[3] = {m, b, c};
    SplitInto(t1, normal, color, maxEdge, out, depth + 1);
    SplitInto(t2, normal, color, maxEdge, out, depth + 1);
}

void BuildPart(ScenePart& p, const RenderView& view, const Lighting& light) {
    p.triangles.clear();
    p.twoSided = p.mesh == MeshShape::Plane;
    if (p.detail == 0) {
        if (p.mesh == MeshShape::Sphere)
            FlatBall(p, view, light);
        else
            FlatStick(p, view, light);
        return;
    }
    // Kept between calls to reuse its memory, one per thread; it must be cleared before each use.
    static thread_local std::vector<ShapeTriangle> shape;
    shape.clear();
    AppendShapeTriangles(p.mesh, p.size, shape, p.detail);
    const glm::vec3 up = glm::normalize(Column(p.model, 1) + 1e-9f);
    // Far away a longer edge keeps the order as well: the split follows the distance.
    const float maxEdge = std::max(kMaxEdge, 0.04f * view.Depth(p.centre));
    for (const ShapeTriangle& t : shape) {
        glm::vec3 w[3];
        for (int i = 0; i < 3; ++i) w[i] = glm::vec3(p.model * glm::vec4(t.v[i], 1));
        // The normal comes from the transformed corners, so uneven scaling needs no separate
        // normal matrix.
        glm::vec3 n = glm::cross(w[1] - w[0], w[2] - w[0]);
        const float len = glm::length(n);
        // Triangles without area have no direction to normalize and are dropped.
        if (len < 1e-12f) continue;
        n /= len;
        const glm::vec3 centroid = (w[0] + w[1] + w[2]) / 3.0f;
        // A plane has no inside to point away from, so the outward test below cannot settle its
        // side; the model's up axis does.
        if (p.twoSided)
            n = up;
        else if (glm::dot(n, centroid - p.centre) < 0.0f)
            n = -n;  // every shape is convex: outwards is away from its middle
        // Lit once before splitting, so all pieces of a triangle share one colour and the cuts do
        // not show.
        const glm::vec4 c(light.Shade(glm::vec3(p.color), n), p.color.a);
        SplitInto(w, n, c, maxEdge, p.triangles);
    }
}

SDL_Vertex ProjectCorner(const RenderView& view, const glm::vec3& cs, const glm::vec4& color,
                         const glm::vec2& uv, bool fogged) {
    SDL_Vertex out;
    out.position = view.ToPixels(cs);
    glm::vec4 c = color;
    if (fogged && RenderSettings::fog) {
        // The eye is the origin of camera space, so the length of cs is the distance to it.
        // Visibility 1 keeps the colour, 0 gives pure fog; alpha is not fogged.
        const float vis = RenderSettings::FogVisibility(glm::length(cs));
        c = glm::vec4(glm::mix(glm::vec3(RenderSettings::fogColor), glm::vec3(c), vis), c.a);
    }
    out.color = {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
    out.tex_coord = {uv.x, uv.y};
    return out;
}

// Entry k of p.screen belongs to entry k of p.triangles. Skipped triangles stay in the list with
// corners = 0, and p.box covers only the corners of those kept.
void ProjectPart(ScenePart& p, const RenderView& view) {
    p.screen.resize(p.triangles.size());
    p.box = {};
    // Negated because the camera looks down -z: a point is in front of the near plane when its z
    // is at most this value.
    const float nearZ = -view.nearZ;
    for (size_t k = 0; k < p.triangles.size(); ++k) {
        const WorldTriangle& t = p.triangles[k];
        ScreenTriangle& s = p.screen[k];
        // resize keeps old entries, so this must be reset before any of the early exits below.
        s.corners = 0;
        const glm::vec3 centroid = (t.v[0] + t.v[1] + t.v[2]) / 3.0f;
        const glm::vec3 toEye = view.orthographic ? -view.forward : view.eye - centroid;
        glm::vec4 color = t.color;
        if (glm::dot(t.normal, toEye) <= 0.0f && !p.twoSided) continue;
        glm::vec3 in[3], poly[4];
        for (int i = 0; i < 3; ++i) in[i] = glm::vec3(view.view * glm::vec4(t.v[i], 1));
        int n = 0;
        for (int i = 0; i < 3; ++i) {
            const glm::vec3& a = in[i];
            const glm::vec3& b = in[(i + 1) % 3];
            const bool aIn = a.z <= nearZ, bIn = b.z <= nearZ;
            if (aIn) poly[n++] = a;
            // Adds the point where the edge crosses the near plane: from z = -0.1 to -0.9 with the
            // plane at -0.3 it lies a quarter of the way along. The ends are on different sides,
            // so the divisor is not zero. One corner in front yields 3 points, two yield 4, which
            // is why poly holds four.
            if (aIn != bIn) poly[n++] = a + (b - a) * ((nearZ - a.z) / (b.z - a.z));
        }
        if (n < 3) continue;
        // Averaged over the unclipped corners, so clipping does not shift the triangle's depth.
        s.depth = -(in[0].z + in[1].z + in[2].z) / 3.0f;
        if (s.depth > view.farZ) continue;
        for (int i = 0; i < n; ++i) {
            s.v[i] = ProjectCorner(view, poly[i], color);
            p.box.Add(s.v[i].position.x, s.v[i].position.y);
        }
        s.corners = static_cast<uint8_t>(n);
        s.translucent = color.a < 0.999f;
    }
    p.projectedFor = view.key;
}

}  // namespace sf
