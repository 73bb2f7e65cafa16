// Bodies: force modes, gravity, kinematic bodies and parents, rotation, the launch through the
// frame loop.
#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"

namespace sf {
namespace {

using test::PhysicsTest;

// The four rules differ only in whether the force is scaled by the step and divided by the mass.
// For (2, -6, 4), mass 4 and 0.02 s the expected changes are (0.01, -0.03, 0.02), (0.04, -0.12,
// 0.08), (0.5, -1.5, 1) and (2, -6, 4), so mixing up any two modes fails.
TEST_F(PhysicsTest, EachForceModeChangesVelocityByItsRuleForOneStepOnly) {
    struct Case {
        ForceMode mode;
        glm::vec3 expectedDv;  // force (2, -6, 4) on a body of mass 4, one 0.02 s step
    } cases[] = {
        {ForceMode::Force, glm::vec3(2, -6, 4) * kDt / 4.0f},
        {ForceMode::Acceleration, glm::vec3(2, -6, 4) * kDt},
        {ForceMode::Impulse, glm::vec3(2, -6, 4) / 4.0f},
        {ForceMode::VelocityChange, glm::vec3(2, -6, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Without the second argument the body feels no gravity, so the force alone changes the
        // velocity.
        Rigidbody* rb = Body(Make("body", {1, 2, 3}));
        rb->mass = 4.0f;
        rb->velocity = {1, 0, 0};
        rb->AddForce({2, -6, 4}, c.mode);
        EXPECT_EQ(rb->velocity, glm::vec3(1, 0, 0));  // nothing happens before the step

        Physics::Simulate(kDt);
        const glm::vec3 v = glm::vec3(1, 0, 0) + c.expectedDv;
        EXPECT_NEAR(glm::distance(rb->velocity, v), 0.0f, 1e-5f);
        // Semi-implicit: the position moves with the new velocity.
        EXPECT_NEAR(glm::distance(rb->position(), glm::vec3(1, 2, 3) + v * kDt), 0.0f, 1e-5f);

        Physics::Simulate(kDt);
        EXPECT_NEAR(glm::distance(rb->velocity, v), 0.0f, 1e-5f);  // used up in one step
        // Destroyed objects go at the end of a frame, so Step() clears this body before the next
        // case makes its own.
        World::Destroy(&rb->gameObject());
        Step();
    }
}

TEST_F(PhysicsTest, ForcesAddUpAndRelativeForceUsesTheBodysAxes) {
    Rigidbody* rb = Body(Make("body", {0, 0, 0}));
    // The yaw takes local +Z to world +X: the relative force becomes (10, 0, 0), the world force
    // adds (0, 5, 0), and one step at mass 1 gives a velocity of (0.2, 0.1, 0).
    rb->transform().SetEulerAngles({0, 90, 0});  // faces +X
    rb->AddRelativeForce({0, 0, 10});            // forward
    rb->AddForce({0, 5, 0});
    Physics::Simulate(kDt);
    EXPECT_NEAR(glm::distance(rb->velocity, glm::vec3(10, 5, 0) * kDt), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, GravityBendsAThrowAlongTheParabola) {
    // The second gravity has a z part, so code that applied only the y component would fail.
    for (glm::vec3 g : {glm::vec3(0, -9.81f, 0), glm::vec3(0, -3, 1)}) {
        Physics::gravity = g;
        Rigidbody* rb = Body(Make("ball", {0, 1, 0}), true);
        const glm::vec3 p0{0, 1, 0}, v0{5, 10, -2};
        rb->velocity = v0;
        for (int n = 1; n <= 100; ++n) {
            Physics::Simulate(kDt);
            const float t = n * kDt;
            const glm::vec3 exact = p0 + v0 * t + 0.5f * g * t * t;
            // Semi-implicit Euler runs ahead of the curve by g·t·dt/2.
            const float bound = glm::length(g) * t * kDt * 0.5f + 1e-3f;
            // Summing n steps gives p0 + v0·t + g·dt²·n(n+1)/2, which is the exact curve plus
            // g·t·dt/2. After 100 steps (t = 2 s) at 9.81 that is about 0.196 m; the extra 1e-3
            // covers float rounding. The velocity has no such error, since gravity is constant.
            ASSERT_LE(glm::distance(rb->position(), exact), bound) << "t = " << t;
            ASSERT_NEAR(glm::distance(rb->velocity, v0 + g * t), 0.0f, 1e-3f);
        }
        World::Destroy(&rb->gameObject());
        Step();
    }
}

TEST_F(PhysicsTest, DragSlowsABodyDown) {
    Rigidbody* rb = Body(Make("body", {0, 0, 0}));
    rb->drag = 2.0f;
    rb->velocity = {10, 0, 0};
    for (int i = 0; i < 50; ++i) Physics::Simulate(kDt);
    // Fifty steps make one second, so ideal decay leaves 10·e^-2 = 1.353 and the limit is 1.421.
    // The 5% leaves room for a per-step approximation: dividing by 1.04 each step, for example,
    // ends at about 1.407.
    EXPECT_LT(rb->velocity.x, 10.0f * std::exp(-2.0f) * 1.05f);
    // Drag may slow the body but must not stop or reverse it.
    EXPECT_GT(rb->velocity.x, 0.0f);
}

TEST_F(PhysicsTest, KinematicBodyIgnoresForcesAndMovesWithItsParent) {
    Object* carrier = Object::Create("carrier");
    Rigidbody* rb = Body(Make("arrow", {1, 0, 0}, "Untagged", carrier), true);
    rb->isKinematic = true;
    rb->velocity = {3, 0, 0};
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    carrier->transform().SetPosition({0, 0, 5});
    Physics::Simulate(kDt);
    // The body keeps its offset of 1 on x and takes the carrier's 5 on z. Its own velocity would
    // have added 0.06 on x, and the impulse and gravity would have changed y.
    EXPECT_EQ(rb->position(), glm::vec3(1, 0, 5));

    // Back to dynamic: the impulse given while kinematic is gone, gravity applies again.
    rb->isKinematic = false;
    // Clears the velocity set above, so that what the next step adds is all there is. A surviving
    // impulse would show as about 100 on y instead of -0.196.
    rb->velocity = {};
    Physics::Simulate(kDt);
    EXPECT_NEAR(rb->velocity.y, -9.81f * kDt, 1e-5f);
}

TEST_F(PhysicsTest, DynamicChildMovesWithItsParentAndByItsOwnVelocity) {
    Object* parent = Object::Create("parent");
    Rigidbody* rb = Body(Make("child", {0, 0, 0}, "Untagged", parent));
    rb->velocity = {0, 0, 1};
    // The parent moves between steps, so the step has to start from the child's current world
    // position; integrating from a remembered one would lose the 10 on x.
    parent->transform().SetPosition({10, 0, 0});
    Physics::Simulate(kDt);
    EXPECT_NEAR(glm::distance(rb->position(), glm::vec3(10, 0, kDt)), 0.0f, 1e-5f);
}

TEST_F(PhysicsTest, RotationFollowsAngularVelocityOrVelocityOnlyWhenAsked) {
    struct Case {
        bool freeze, align;
        glm::vec3 expectedForward;
    } cases[] = {
        {false, false, glm::vec3(std::sin(0.5f), 0, std::cos(0.5f))},  // 25 rad/s × 0.02 s
        {true, false, glm::vec3(0, 0, 1)},
        {true, true, glm::normalize(glm::vec3(0, 3, 4))},
    };
    for (const Case& c : cases) {
        Rigidbody* rb = Body(Make("body", {0, 0, 0}));
        rb->freezeRotation = c.freeze;
        rb->alignToVelocity = c.align;
        // With no angular drag the whole 0.5 rad turn remains to be compared. The velocity (0, 3,
        // 4) has length 5, so the aligned case must face (0, 0.6, 0.8).
        rb->angularDrag = 0.0f;
        rb->angularVelocity = {0, 25, 0};
        rb->velocity = {0, 3, 4};
        Physics::Simulate(kDt);
        EXPECT_NEAR(glm::distance(rb->transform().forward(), c.expectedForward), 0.0f, 1e-4f)
            << c.freeze << c.align;
        World::Destroy(&rb->gameObject());
        Step();
    }
}

TEST_F(PhysicsTest, BadMassWarnsOnceAndActsAsOne) {
    Rigidbody* rb = Body(Make("body", {0, 0, 0}));
    rb->mass = 0.0f;
    rb->AddForce({0, 0, 3}, ForceMode::Impulse);
    Physics::Simulate(kDt);
    // The second step shows that the warning is not repeated and that the impulse is not applied
    // again.
    Physics::Simulate(kDt);
    EXPECT_NEAR(rb->velocity.z, 3.0f, 1e-5f);
    EXPECT_EQ(log->Count("Rigidbody on 'body': mass 0 is not a positive number; 1 is used"), 1u);
}

TEST_F(PhysicsTest, DisabledOrInactiveBodiesStayPut) {
    // Both bodies have gravity on, so one that was still simulated would drop about 0.004 in this
    // step and fail the exact comparison. One is switched off by its component, the other by its
    // object.
    Rigidbody* off = Body(Make("off", {0, 0, 0}), true);
    off->SetEnabled(false);
    Rigidbody* hidden = Body(Make("hidden", {0, 0, 0}), true);
    hidden->gameObject().SetActive(false);
    Physics::Simulate(kDt);
    EXPECT_EQ(off->position(), glm::vec3(0));
    EXPECT_EQ(hidden->position(), glm::vec3(0));
}

// Launches once from LateUpdate, as a shooter does after the frame's per-frame steps.
class Launcher : public Component {
    SF_COMPONENT(Launcher)
  public:
    glm::vec3 force{0, 120, 550};
    bool launched = false;
    void LateUpdate() override {
        // LateUpdate runs each frame; without the flag the force would be added again every time.
        // The object must also carry a Rigidbody, since the result of GetComponent is used
        // directly.
        if (launched) return;
        launched = true;
        GetComponent<Rigidbody>()->AddForce(force);
    }
};
SF_REGISTER(Launcher);

TEST_F(PhysicsTest, ForceAppliedAfterTheFrameActsOverTheNextFixedStep) {
    Rigidbody* rb = Body(Make("arrow", {0, 1, 0}), true);
    rb->mass = 2.0f;
    rb->gameObject().AddComponent<Launcher>();
    // The force gives (0, 1.2, 5.5) at mass 2 and gravity takes 0.196 from y, whatever the mass.
    const glm::vec3 expected = glm::vec3(0, 120, 550) * kDt / 2.0f + Physics::gravity * kDt;
    // Gravity alone would also end this wait, so the comparison below holds only if the launch
    // force and gravity act in the same first fixed step.
    ASSERT_TRUE(StepUntil([&] { return rb->velocity != glm::vec3(0); }, 10));
    EXPECT_NEAR(glm::distance(rb->velocity, expected), 0.0f, 1e-4f);
    const glm::vec3 after = rb->velocity;
    Physics::Simulate(kDt);
    EXPECT_NEAR(glm::distance(rb->velocity, after + Physics::gravity * kDt), 0.0f, 1e-4f);
}

TEST_F(PhysicsTest, BodyFromATemplateKeepsItsSettings) {
    Object* proto = Resources::LoadFromText(R"({"name": "arrow", "components": [
        {"type": "Rigidbody", "mass": 0.5, "useGravity": false, "drag": 0.1},
        {"type": "CapsuleCollider", "isTrigger": true, "radius": 0.05, "height": 1, "direction": 2}
    ]})",
                                            "arrow");
    ASSERT_NE(proto, nullptr);
    // glm::quat takes w first, so this is the identity rotation and the capsule's z axis stays
    // along world z.
    Object* arrow = Instantiate(proto, {0, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* rb = arrow->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 0.5f);
    EXPECT_FALSE(rb->useGravity);
    auto* cap = arrow->GetComponent<CapsuleCollider>();
    ASSERT_NE(cap, nullptr);
    EXPECT_TRUE(cap->isTrigger);
    // The collider must find the body on its own new object, not the one on the template.
    EXPECT_EQ(cap->attachedRigidbody(), rb);
    const Aabb b = cap->bounds();
    // Direction 2 lays the capsule along z. The height includes the round ends, so z spans 1,
    // while x spans twice the radius, 0.1.
    EXPECT_NEAR(b.max.z - b.min.z, 1.0f, 1e-5f);
    EXPECT_NEAR(b.max.x - b.min.x, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace sf
