/*
 * Tests world-space spheres, boxes and capsules for overlap, containment and ray entry. Box tests
 * mostly move points into the box's own frame, where it is centred on the origin and aligned with
 * the axes; capsules are treated as a core segment with a radius, so their overlap and containment
 * tests compare squared distances with squared radii. The sphere and capsule ray formulas need a
 * direction of unit length. Touching counts as overlapping, and a ray that starts inside a shape
 * does not hit it.
 */
#include "platform/physics/shapes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sf {
namespace {

using detail::kParallel;

float Length2(const glm::vec3& v) {
    return glm::dot(v, v);
}

// Squared distance between segments [p1, q1] and [p2, q2] (clamped closest points).
float SegmentSegmentDistanceSq(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                               const glm::vec3& q2) {
    const glm::vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = Length2(d1), e = Length2(d2), f = glm::dot(d2, r);
    float s = 0.0f, t = 0.0f;
    // `a` and `e` are squared lengths. A segment this short is treated as a point, which keeps the
    // divisions below away from zero.
    if (a <= kParallel && e <= kParallel) return Length2(r);
    if (a <= kParallel) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kParallel) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2), denom = a * e - b * b;
            // `denom` is a * e times the squared sine of the angle between the segments. For
            // nearly parallel ones s starts at 0 and is corrected if t has to be clamped:
            // (0,0,0)-(2,0,0) against (3,1,0)-(5,1,0) gives t = -1.5, so t becomes 0, s becomes 1
            // and the squared distance is 2.
            s = denom > kParallel * a * e ? std::clamp((b * f - c * e) / denom, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0.0f) {
                t = 0.0f;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1.0f) {
                t = 1.0f;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    return Length2((p1 + d1 * s) - (p2 + d2 * t));
}

// The transpose undoes the rotation only while the axes are perpendicular and of unit length;
// distances then carry over unchanged.
glm::vec3 ToBoxFrame(const WorldShape& box, const glm::vec3& p) {
    return glm::transpose(box.axes) * (p - box.center);
}

// With half extents of 1, the local point (3, 0.5, -2) lies 2 and 1 beyond two faces, giving 5. A
// point inside gives 0.
float PointBoxDistanceSq(const glm::vec3& local, const glm::vec3& h) {
    const glm::vec3 d = glm::max(glm::abs(local) - h, glm::vec3(0.0f));
    return Length2(d);
}

// Separating-axis test of two oriented boxes: 3 + 3 face axes and 9 edge-pair axes.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    glm::mat3 r, absR;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;  // edges nearly parallel: no false separation
        }
    const glm::vec3 d = b.center - a.center;
    const glm::vec3 t{glm::dot(d, a.axes[0]), glm::dot(d, a.axes[1]), glm::dot(d, a.axes[2])};
    const glm::vec3& ha = a.half;
    const glm::vec3& hb = b.half;
    // On each axis the boxes are apart when the distance between centres exceeds the sum of their
    // reaches; one such axis settles the answer.
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        const float tj = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(tj) > ra + hb[j]) return false;
    }
    // The axis is the cross product of edge i of `a` and edge j of `b`. It is perpendicular to
    // both edges, so only the other two extents of each box contribute. It is not normalised,
    // since its length scales both sides of the comparison alike.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            const float tl = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            if (std::abs(tl) > ra + rb) return false;
        }
    }
    return true;
}

// Solves t² + 2bt + cc = 0 for the smaller root, which relies on `d` having unit length. A centre
// 5 ahead with radius 1 gives b = -5, cc = 24, disc = 1 and t = 4. `t` is not written when the
// result is false.
bool RaySphere(const glm::vec3& c, float radius, const glm::vec3& o, const glm::vec3& d, float& t) {
    const glm::vec3 m = o - c;
    const float b = glm::dot(m, d);
    const float cc = Length2(m) - radius * radius;
    if (cc <= 0.0f) return false;  // starts inside
    if (b > 0.0f) return false;    // outside and pointing away
    const float disc = b * b - cc;
    if (disc < 0.0f) return false;
    t = -b - std::sqrt(disc);
    return true;
}

bool RayBox(const WorldShape& box, const glm::vec3& o, const glm::vec3& d, ShapeHit& hit) {
    const glm::vec3 lo = ToBoxFrame(box, o);
    const glm::vec3 ld = glm::transpose(box.axes) * d;
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    int axis = -1;
    float side = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float h = box.half[i];
        // A ray parallel to this pair of faces either misses the box outright or is not limited by
        // them.
        if (std::abs(ld[i]) < 1e-12f) {
            if (lo[i] < -h || lo[i] > h) return false;
            continue;
        }
        float t1 = (-h - lo[i]) / ld[i], t2 = (h - lo[i]) / ld[i];
        float s = -1.0f;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        // The last pair of faces to be entered is where the ray meets the box, so it supplies the
        // normal. On an exact tie the earlier axis is kept.
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            side = s;
        }
        tExit = std::min(tExit, t2);
        if (tEnter > tExit) return false;
    }
    // A ray that starts exactly on a face and heads inwards hits at distance 0, whereas a start on
    // a sphere's or capsule's surface counts as inside.
    if (axis < 0 || tEnter < 0.0f) return false;  // starts inside (or behind)
    hit.distance = tEnter;
    hit.normal = box.axes[axis] * side;
    return true;
}

bool RayCapsule(const WorldShape& cap, const glm::vec3& o, const glm::vec3& d, ShapeHit& hit) {
    if (Length2(o - ClosestPointOnSegment(o, cap.p0, cap.p1)) <= cap.radius * cap.radius)
        return false;  // starts inside
    // From outside, the first entry into the union is the first entry into one of its parts:
    // the open cylinder or either end sphere.
    float best = std::numeric_limits<float>::infinity();
    const glm::vec3 ba = cap.p1 - cap.p0, oa = o - cap.p0;
    const float baba = Length2(ba);
    if (baba > kParallel) {
        const float bard = glm::dot(ba, d), baoa = glm::dot(ba, oa);
        const float a = baba - bard * bard;
        // `a` shrinks to zero as the ray lines up with the core, when only the end spheres can be
        // entered first. Scaling the limit by `baba` makes it independent of the capsule's length.
        if (a > 1e-10f * baba) {
            const float b = baba * glm::dot(oa, d) - baoa * bard;
            const float c = baba * Length2(oa) - baoa * baoa - cap.radius * cap.radius * baba;
            const float h = b * b - a * c;
            if (h >= 0.0f) {
                const float t = (-b - std::sqrt(h)) / a;
                // `y` runs from 0 at p0 to `baba` at p1; entries outside that range belong to the
                // end spheres. An origin within the endless cylinder but beyond an end gives a
                // negative t, which is dropped too.
                const float y = baoa + t * bard;
                if (t >= 0.0f && y > 0.0f && y < baba) best = t;
            }
        }
    }
    float t;
    if (RaySphere(cap.p0, cap.radius, o, d, t)) best = std::min(best, t);
    if (RaySphere(cap.p1, cap.radius, o, d, t)) best = std::min(best, t);
    if (!std::isfinite(best)) return false;
    hit.distance = best;
    const glm::vec3 p = o + d * best;
    hit.normal = glm::normalize(p - ClosestPointOnSegment(p, cap.p0, cap.p1));
    return true;
}

}  // namespace

// `a` and `b` are in the box's frame. The segment is cut wherever it crosses a face plane; on each
// piece the squared distance is a single quadratic in t, so its minimum lies at an end or at the
// vertex. For half extents of 1, (-2,3,0)-(2,3,0) is cut at 0.25 and 0.75, and the middle piece
// gives 4.
float SegmentBoxDistanceSq(const glm::vec3& a, const glm::vec3& b, const glm::vec3& h) {
    const glm::vec3 d = b - a;
    // Two ends plus at most two crossings on each of three axes.
    float ts[8];
    int n = 0;
    ts[n++] = 0.0f;
    ts[n++] = 1.0f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < 1e-12f) continue;
        for (float plane : {-h[i], h[i]}) {
            const float t = (plane - a[i]) / d[i];
            if (t > 0.0f && t < 1.0f) ts[n++] = t;
        }
    }
    for (int i = 1; i < n; ++i)  // at most 8 values
        for (int k = i; k > 0 && ts[k - 1] > ts[k]; --k) std::swap(ts[k - 1], ts[k]);
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k + 1 < n; ++k) {
        const float t0 = ts[k], t1 = ts[k + 1];
        // No plane is crossed inside a piece, so its midpoint shows which faces the whole piece
        // lies beyond.
        const float tm = 0.5f * (t0 + t1);
        // Within one piece each axis is either inside its slab (no term) or beyond one face.
        float qa = 0.0f, qb = 0.0f, qc = 0.0f;
        for (int i = 0; i < 3; ++i) {
            const float p = a[i] + d[i] * tm;
            float off;
            if (p > h[i])
                off = a[i] - h[i];
            else if (p < -h[i])
                off = a[i] + h[i];
            else
                continue;
            qa += d[i] * d[i];
            qb += 2.0f * off * d[i];
            qc += off * off;
        }
        auto f = [&](float t) { return (qa * t + qb) * t + qc; };
        best = std::min({best, f(t0), f(t1)});
        // When `qa` is zero the quadratic is constant, and the two ends already cover it.
        if (qa > 0.0f) best = std::min(best, f(std::clamp(-qb / (2.0f * qa), t0, t1)));
    }
    // Rounding can take the quadratic slightly below zero.
    return std::max(best, 0.0f);
}

bool WorldShape::Contains(const glm::vec3& p) const {
    switch (type) {
        case ShapeType::Sphere:
            return Length2(p - center) <= radius * radius;
        case ShapeType::Box:
            return PointBoxDistanceSq(ToBoxFrame(*this, p), half) <= 0.0f;
        case ShapeType::Capsule:
            return Length2(p - ClosestPointOnSegment(p, p0, p1)) <= radius * radius;
    }
    return false;
}

bool RayCast(const WorldShape& s, const glm::vec3& origin, const glm::vec3& dir, float maxDistance,
             ShapeHit& hit) {
    if (Length2(dir) == 0.0f) return false;
    ShapeHit h;
    bool found = false;
    switch (s.type) {
        case ShapeType::Sphere: {
            float t;
            found = RaySphere(s.center, s.radius, origin, dir, t);
            if (found) {
                h.distance = t;
                const glm::vec3 n = origin + dir * t - s.center;
                // A sphere of radius zero has no outward direction to scale, so the normal faces
                // back along the ray.
                h.normal = s.radius > 0.0f ? n / s.radius : -dir;
            }
            break;
        }
        case ShapeType::Box:
            found = RayBox(s, origin, dir, h);
            break;
        case ShapeType::Capsule:
            found = RayCapsule(s, origin, dir, h);
            break;
    }
    // A hit exactly at `maxDistance` counts. The caller's `hit` is written only on success, which
    // is why the work is done in `h`.
    if (!found || h.distance > maxDistance) return false;
    hit = h;
    return true;
}

// The order of the pair matters: a sphere `a` takes `b` as a box, a box `a` takes a box or a
// capsule, and a capsule `a` takes `b` as a capsule. The caller must swap other orders first, or
// fields that belong to a different kind are read.
bool detail::OverlapSolid(const WorldShape& a, const WorldShape& b) {
    const float rs = a.radius + b.radius;
    switch (a.type) {
        case ShapeType::Sphere:  // against a box: the rest are in line in Overlap
            return PointBoxDistanceSq(ToBoxFrame(b, a.center), b.half) <= a.radius * a.radius;
        case ShapeType::Box:
            if (b.type == ShapeType::Box) return BoxBox(a, b);
            return SegmentBoxDistanceSq(ToBoxFrame(a, b.p0), ToBoxFrame(a, b.p1), a.half) <=
                   b.radius * b.radius;
        case ShapeType::Capsule:
            return SegmentSegmentDistanceSq(a.p0, a.p1, b.p0, b.p1) <= rs * rs;
    }
    return false;
}

}  // namespace sf
