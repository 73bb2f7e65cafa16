// Shape geometry on its own: overlaps of every pair of kinds, and the exact segment-to-box
// distance behind capsule-box contacts.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <random>

#include "platform/physics/shapes.h"

namespace sf {
namespace {

// Builds a rotation from degrees. The product applies right to left: the turn about z comes first,
// then x, then y.
glm::mat3 Turn(const glm::vec3& eulerDegrees) {
    const glm::vec3 r = glm::radians(eulerDegrees);
    return glm::mat3_cast(glm::angleAxis(r.y, glm::vec3(0, 1, 0)) *
                          glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
                          glm::angleAxis(r.z, glm::vec3(0, 0, 1)));
}

// Box takes half extents, so 0.5 gives sides of length 1.
WorldShape UnitBox(const glm::vec3& c, const glm::vec3& euler = {}) {
    return WorldShape::Box(c, Turn(euler), glm::vec3(0.5f));
}

TEST(ShapesTest, OverlapsOfEveryPairOfKinds) {
    // About 0.707: how far a unit box turned by 45 degrees reaches from its centre. Against an
    // unturned box, contact along x therefore ends at a centre distance of 1.207, and two crossed
    // ridges part at 1.414.
    const float d = std::sqrt(0.5f);  // half diagonal of a unit square
    // The near misses sit close to the limit. A sphere centre at (0.9, 0.9) is 0.566 from the
    // box's edge, beyond its radius of 0.5, while one at (0.8, 0.8) is 0.424 away. Likewise the
    // capsule at 0.6 passes the edge at 0.141 and the one at 0.55 at 0.071, with a radius of 0.1.
    struct Case {
        const char* what;
        WorldShape a, b;
        bool overlap;
    } cases[] = {
        {"spheres touching", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2, 0, 0}, 1),
         true},
        {"spheres apart", WorldShape::Sphere({0, 0, 0}, 1), WorldShape::Sphere({2.01f, 0, 0}, 1),
         false},
        {"sphere near a box corner, outside", WorldShape::Sphere({0.9f, 0.9f, 0}, 0.5f),
         UnitBox({0, 0, 0}), false},
        {"sphere at a box corner", WorldShape::Sphere({0.8f, 0.8f, 0}, 0.5f), UnitBox({0, 0, 0}),
         true},
        {"sphere inside a box", WorldShape::Sphere({0.1f, 0, 0}, 0.1f), UnitBox({0, 0, 0}), true},
        {"sphere beside a capsule's core", WorldShape::Sphere({1.4f, 0.9f, 0}, 0.5f),
         WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 1), true},
        {"sphere past a capsule's end", WorldShape::Sphere({0, 2.6f, 0}, 0.5f),
         WorldShape::Capsule({0, -1, 0}, {0, 1, 0}, 1), false},
        {"boxes apart along a face axis", UnitBox({0, 0, 0}), UnitBox({1.01f, 0, 0}), false},
        // Two ridges crossing at right angles: only the axis across both edges separates them.
        {"crossed ridges apart", UnitBox({0, 0, 0}, {0, 0, 45}), UnitBox({0, 1.42f, 0}, {45, 0, 0}),
         false},
        {"crossed ridges touching", UnitBox({0, 0, 0}, {0, 0, 45}),
         UnitBox({0, 1.40f, 0}, {45, 0, 0}), true},
        {"turned boxes meeting corner to face", UnitBox({0, 0, 0}),
         UnitBox({0.5f + d - 0.01f, 0, 0}, {0, 45, 0}), true},
        {"turned box just clear of a face", UnitBox({0, 0, 0}),
         UnitBox({0.5f + d + 0.01f, 0, 0}, {0, 45, 0}), false},
        {"capsules crossing", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.1f),
         WorldShape::Capsule({0, -2, 0.15f}, {0, 2, 0.15f}, 0.1f), true},
        {"parallel capsules apart", WorldShape::Capsule({-2, 0, 0}, {2, 0, 0}, 0.1f),
         WorldShape::Capsule({-1, 0.21f, 0}, {3, 0.21f, 0}, 0.1f), false},
        {"capsule passing a box's edge",
         WorldShape::Capsule({-2, 0.6f, 0.6f}, {2, 0.6f, 0.6f}, 0.1f), UnitBox({0, 0, 0}), false},
        {"capsule grazing a box's edge",
         WorldShape::Capsule({-2, 0.55f, 0.55f}, {2, 0.55f, 0.55f}, 0.1f), UnitBox({0, 0, 0}),
         true},
        {"capsule through a box", WorldShape::Capsule({0, -3, 0}, {0, 3, 0}, 0.01f),
         UnitBox({0, 0, 0}, {30, 20, 10}), true},
        {"arrow lying on the ground",
         WorldShape::Capsule({-0.4f, 0.54f, 0}, {0.4f, 0.54f, 0}, 0.05f),
         WorldShape::Box({0, 0, 0}, glm::mat3(1), {50, 0.5f, 50}), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Overlap(c.a, c.b), c.overlap) << c.what;
        // The answer must not depend on which shape comes first.
        EXPECT_EQ(Overlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
        if (c.overlap) {
            // Bounds serve as a first filter before the exact test, so overlapping shapes with
            // separate bounds would lose a contact. The reverse is allowed: bounds may overlap
            // while the shapes do not.
            EXPECT_TRUE(c.a.Bounds().Overlaps(c.b.Bounds())) << c.what;
        }
    }
}

TEST(ShapesTest, SegmentBoxDistanceMatchesDenseSampling) {
    // The fixed seed repeats the same 300 segments and boxes on each run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-3.0f, 3.0f), h(0.1f, 2.0f);
    for (int n = 0; n < 300; ++n) {
        const glm::vec3 a{u(rng), u(rng), u(rng)}, b{u(rng), u(rng), u(rng)};
        const glm::vec3 half{h(rng), h(rng), h(rng)};
        float sampled = 1e30f;
        // A segment is at most 6·√3 = 10.4 long, so samples lie at most 0.0026 apart and one is
        // within 0.0013 of the true nearest point. That is why 2e-3 is enough tolerance below.
        for (int i = 0; i <= 4000; ++i) {
            const glm::vec3 p = glm::mix(a, b, i / 4000.0f);
            // The box is centred on the origin along the axes, so clamping gives its nearest point
            // to p; a p inside the box gives distance zero.
            const glm::vec3 q = glm::clamp(p, -half, half);
            sampled = std::min(sampled, glm::dot(p - q, p - q));
        }
        const float exact = SegmentBoxDistanceSq(a, b, half);
        // Sampling can miss the minimum but not go below it, so the exact result may exceed the
        // sampled one by rounding only.
        ASSERT_LE(exact, sampled + 1e-5f) << n;
        ASSERT_NEAR(std::sqrt(exact), std::sqrt(sampled), 2e-3f) << n;
    }
}

TEST(ShapesTest, BoundsEncloseTurnedShapes) {
    const WorldShape box = WorldShape::Box({1, 2, 3}, Turn({0, 45, 0}), {1, 1, 1});
    const Aabb b = box.Bounds();
    // Half extents of 1 turned by 45 degrees about y reach √2 to each side in x, while the height
    // stays 2.
    EXPECT_NEAR(b.max.x - b.min.x, 2 * std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.max.y - b.min.y, 2.0f, 1e-5f);
    const Aabb c = WorldShape::Capsule({0, 0, 0}, {2, 0, 0}, 0.5f).Bounds();
    // The given points are the ends of the inner segment, so the radius extends the bounds past
    // them on all sides.
    EXPECT_EQ(c.min, glm::vec3(-0.5f));
    EXPECT_EQ(c.max, glm::vec3(2.5f, 0.5f, 0.5f));
}

}  // namespace
}  // namespace sf
