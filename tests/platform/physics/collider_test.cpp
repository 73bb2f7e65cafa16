// Collider world shapes: they follow the transform hierarchy exactly, scale by the documented
// rules, and bad template values are reported.
#include <glm/gtc/quaternion.hpp>
#include <cstring>
#include <random>

#include "physics_fixture.h"

namespace sf {
namespace {

using test::PhysicsTest;

// The expected shape is worked out from the transform alone: the center through TransformPoint,
// the axes from the world rotation, the half size from the lossy scale. The ancestors keep to
// uniform scale because uneven scale above a turned child would shear the box, and no set of three
// perpendicular axes can describe that.
TEST_F(PhysicsTest, WorldShapeFollowsTheTransformHierarchy) {
    // A fixed seed repeats the same shapes on each run of a build, so the n printed on failure
    // leads back to one case.
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(-5.0f, 5.0f), angle(0.0f, 360.0f), scl(0.5f, 2.0f);
    for (int n = 0; n < 20; ++n) {
        // Uniform scale on the ancestors, any scale on the collider's own object.
        Object* parent = nullptr;
        for (int level = 0; level < 3; ++level) {
            Object* o = Object::Create("level", parent);
            o->transform().SetLocalPosition({u(rng), u(rng), u(rng)});
            o->transform().SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
            o->transform().SetLocalScale(glm::vec3(scl(rng)));
            parent = o;
        }
        auto* box = Make<BoxCollider>("box", {0, 0, 0}, "Untagged", parent);
        box->transform().SetLocalPosition({u(rng), u(rng), u(rng)});
        box->transform().SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
        box->transform().SetLocalScale({scl(rng), scl(rng), scl(rng)});
        box->center = {0.3f, -0.2f, 0.5f};
        box->size = {1, 2, 3};

        const Transform& t = box->transform();
        const WorldShape s = box->worldShape();
        EXPECT_NEAR(glm::distance(s.center, t.TransformPoint(box->center)), 0.0f, 1e-4f) << n;
        // The columns of a glm matrix are the turned x, y and z axes, so axes[i] is the i-th axis
        // and not a row.
        const glm::mat3 axes = glm::mat3_cast(t.rotation());
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(glm::distance(s.axes[i], axes[i]), 0.0f, 1e-4f) << n;
        EXPECT_NEAR(glm::distance(s.half, box->size * t.lossyScale() * 0.5f), 0.0f, 1e-4f) << n;
        // Empties the world so that the next round starts without this round's objects.
        World::Reset();
    }
}

// bounds() must give the very floats that building the whole world shape and asking for its
// Bounds() gives. A change to the arithmetic of one path, even to the order of its operations, can
// alter the last bit and has to be matched in the other.
TEST_F(PhysicsTest, BoundsAreTheWorldShapesBoundsBitForBit) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-50.0f, 50.0f), angle(0.0f, 360.0f), scl(-2.0f, 3.0f);
    for (int n = 0; n < 60; ++n) {
        Object* parent = nullptr;
        if (n % 3 == 0) {
            parent = Object::Create("parent");
            parent->transform().SetLocalPosition({u(rng), u(rng), u(rng)});
            parent->transform().SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
            parent->transform().SetLocalScale(glm::vec3(scl(rng)));
        }
        Collider* c = nullptr;
        switch (n % 3) {  // negative sizes and an axis out of range now and then
            case 0: c = Make<SphereCollider>("s", {0, 0, 0}, "Untagged", parent); break;
            case 1: c = Make<BoxCollider>("b", {0, 0, 0}, "Untagged", parent); break;
            default: c = Make<CapsuleCollider>("c", {0, 0, 0}, "Untagged", parent); break;
        }
        if (auto* sp = dynamic_cast<SphereCollider*>(c)) sp->radius = scl(rng);
        if (auto* b = dynamic_cast<BoxCollider*>(c)) b->size = {scl(rng), scl(rng), scl(rng)};
        if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
            k->radius = scl(rng);
            k->height = scl(rng) * 2.0f;
            // Yields 0 to 4; 3 and 4 name no axis, so both paths must settle on the same fallback.
            k->direction = static_cast<int32_t>(rng() % 5);
        }
        // Only odd rounds move the center. Shapes repeat every three rounds and this every two, so
        // within six rounds each shape is seen both with its default center and with a shifted
        // one.
        if (n % 2) c->center = {u(rng) * 0.1f, u(rng) * 0.1f, u(rng) * 0.1f};
        Transform& t = c->transform();
        t.SetLocalPosition({u(rng), u(rng), u(rng)});
        t.SetLocalEulerAngles({angle(rng), angle(rng), angle(rng)});
        t.SetLocalScale({scl(rng), scl(rng), scl(rng)});
        const Aabb fast = c->bounds(), full = c->worldShape().Bounds();
        // Comparing bytes is stricter than ==: 0.0 and -0.0 count as different here.
        EXPECT_EQ(std::memcmp(&fast, &full, sizeof fast), 0) << n;
    }
}

// The numbers rest on the default sizes: a sphere of radius 0.5 scaled by -3 on its largest axis
// gets radius 1.5.
TEST_F(PhysicsTest, ShapesScaleByTheirOwnRules) {
    auto* sphere = Make("sphere", {0, 0, 0});
    sphere->transform().SetLocalScale({1, -3, 2});
    EXPECT_FLOAT_EQ(sphere->worldShape().radius, 1.5f);  // largest axis, sign ignored

    struct Case {
        int direction;
        glm::vec3 scale;
        // The half core is half the scaled height less the scaled radius, never below zero. With
        // the default height 2 and radius 0.5, scale {3, 2, 1} along y gives radius 0.5 * 3 = 1.5
        // and half core 2 - 1.5 = 0.5. Scale 0.25 along z gives 0.25 - 0.5, which is held at 0.
        float radius, halfCore;  // expected world radius, half length of the core segment
    } cases[] = {
        {CapsuleCollider::Y, {1, 1, 1}, 0.5f, 0.5f},
        {CapsuleCollider::Y, {3, 2, 1}, 1.5f, 0.5f},  // radius from x and z, height from y
        {CapsuleCollider::X, {2, 1, 1}, 0.5f, 1.5f},
        {CapsuleCollider::Z, {1, 1, 0.25f}, 0.5f, 0.0f},  // squashed to a sphere
    };
    for (const Case& c : cases) {
        auto* cap = Make<CapsuleCollider>("capsule", {0, 0, 0});
        cap->direction = c.direction;
        cap->transform().SetLocalScale(c.scale);
        const WorldShape s = cap->worldShape();
        EXPECT_FLOAT_EQ(s.radius, c.radius) << c.direction;
        glm::vec3 axis{0.0f};
        // The direction doubles as a vector index (0 x, 1 y, 2 z). With the capsule at the origin,
        // p1 is the core's positive end and p0 its mirror image.
        axis[c.direction] = c.halfCore;
        EXPECT_NEAR(glm::distance(s.p1, axis), 0.0f, 1e-5f) << c.direction;
        EXPECT_NEAR(glm::distance(s.p0, -axis), 0.0f, 1e-5f) << c.direction;
    }
}

TEST_F(PhysicsTest, BadShapeValuesFromATemplateAreReported) {
    Object* proto = Resources::LoadFromText(R"({"name": "odd", "components": [
        {"type": "CapsuleCollider", "direction": 5, "radius": -1},
        {"type": "BoxCollider", "size": [1, -2, 1]}
    ]})",
                                            "odd");
    ASSERT_NE(proto, nullptr);
    Object* odd = Instantiate(proto);
    EXPECT_TRUE(
        log->Contains("CapsuleCollider on 'odd': direction 5 is not 0 (x), 1 (y) or 2 "
                      "(z); the y axis is used"));
    EXPECT_TRUE(log->Contains("CapsuleCollider on 'odd': radius must not be negative"));
    EXPECT_TRUE(log->Contains("BoxCollider on 'odd': size must not be negative"));
    // Bad values are reported but the shapes still work: a negative size counts by its magnitude.
    // Radius -1 acts as 1, which uses up the whole half height of 1 and leaves a core of length
    // zero, and a box size of -2 gives a half size of 1.
    const WorldShape s = odd->GetComponent<CapsuleCollider>()->worldShape();
    EXPECT_FLOAT_EQ(s.radius, 1.0f);
    EXPECT_FLOAT_EQ(s.p1.y, 0.0f);
    EXPECT_EQ(odd->GetComponent<BoxCollider>()->worldShape().half, glm::vec3(0.5f, 1.0f, 0.5f));
}

}  // namespace
}  // namespace sf
