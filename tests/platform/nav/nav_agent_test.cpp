// One agent at a time: arriving, braking, the stopped flag, time, turning, and what it takes
// from templates and from bad calls.
#include <glm/gtc/quaternion.hpp>
#include <limits>

#include "nav_fixture.h"
#include "platform/core/resources.h"

namespace sf {
namespace {

// Adds nothing to NavTest; it only gives these tests a suite name of their own.
class NavAgentTest : public test::NavTest {};

// All cases run side by side in one world. Checks in every frame bound speed and acceleration, and
// checks at the end look at where each agent came to rest.
TEST_F(NavAgentTest, ComesToRestWithinItsStoppingDistanceAndNotShortOfIt) {
    struct Case {
        // `start` is the distance from the agent to its goal, not a position.
        float stoppingDistance, speed, acceleration, start;
    };
    // The last two rows leave no room for full speed. At speed 3 and acceleration 1, speeding up
    // and braking take 4.5 each, but only 8 lies between the start and the stopping distance. In
    // the last row, 0.5 is left where reaching 3.5 alone takes about 0.77.
    const Case cases[] = {
        {0.0f, 3.5f, 8.0f, 10.0f},   // onto the point itself
        {2.5f, 3.5f, 8.0f, 20.0f},   // a unit's stopping distance
        {4.5f, 6.0f, 20.0f, 12.0f},  // after an attack order
        {1.0f, 3.0f, 1.0f, 9.0f},    // slow to brake: must start braking early
        {0.3f, 3.5f, 8.0f, 0.8f},    // too close to reach full speed
    };
    struct Run {
        NavAgent* agent;
        glm::vec3 goal;
        // Velocity of the frame before, zero at first because the agents start at rest.
        glm::vec3 lastVelocity{0.0f};
    };
    std::vector<Run> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The lanes are 40 apart in z, and the longest walk, 20 along (3, 0, 1), shifts z by only
        // about 6.3, so the agents never come near each other.
        const glm::vec3 from{0.0f, 0.0f, 40.0f * static_cast<float>(i)};  // far apart
        NavAgent* a = MakeAgent(from);
        a->stoppingDistance = c.stoppingDistance;
        a->speed = c.speed;
        a->acceleration = c.acceleration;
        // A unit vector times `start` puts the goal at exactly that distance, on a slant so that
        // both x and z take part.
        const glm::vec3 goal = from + glm::normalize(glm::vec3(3, 0, 1)) * c.start;
        a->SetDestination(goal);
        runs.push_back({a, goal});
    }
    for (int frame = 0; frame < 60 * 30; ++frame) {
        Step();
        for (size_t i = 0; i < runs.size(); ++i) {
            const Case& c = cases[i];
            Run& r = runs[i];
            const glm::vec3 v = r.agent->velocity();
            ASSERT_LE(glm::length(v), c.speed + 1e-4f) << "case " << i << " frame " << frame;
            // The length of the velocity change covers speeding up, braking and turning alike; the
            // 1% and the small constant allow for rounding.
            ASSERT_LE(glm::length(v - r.lastVelocity), c.acceleration * kFrame * 1.01f + 1e-4f)
                << "case " << i << " frame " << frame;
            r.lastVelocity = v;
        }
    }
    for (size_t i = 0; i < runs.size(); ++i) {
        const Case& c = cases[i];
        const NavAgent* a = runs[i].agent;
        const float left = glm::length(runs[i].goal - Pos(a));
        EXPECT_EQ(a->velocity(), glm::vec3(0.0f)) << "case " << i;
        // remainingDistance is the straight distance to the goal itself; the stopping distance is
        // not taken off.
        EXPECT_NEAR(a->remainingDistance(), left, 1e-4f) << "case " << i;
        // With a stopping distance of 2.5 the agent must rest between 2.35 and 2.51 from its goal.
        // For 0 the lower bound is negative and asks nothing.
        EXPECT_LE(left, c.stoppingDistance + 0.01f) << "case " << i;
        EXPECT_GE(left, c.stoppingDistance - 0.15f) << "case " << i;
        EXPECT_FLOAT_EQ(Pos(a).y, 0.0f);
        // Arriving does not clear the path; here only ResetPath does that.
        EXPECT_TRUE(a->hasPath());
    }
    // At rest it stays put.
    std::vector<glm::vec3> rest;
    for (const Run& r : runs) rest.push_back(Pos(r.agent));
    StepSeconds(2.0f);
    // Compared exactly, so even a slow creep after arrival fails.
    for (size_t i = 0; i < runs.size(); ++i) EXPECT_EQ(Pos(runs[i].agent), rest[i]) << "case " << i;
}

TEST_F(NavAgentTest, AgentAlreadyWithinItsStoppingDistanceDoesNotMove) {
    NavAgent* a = MakeAgent({1, 0, 1});
    a->stoppingDistance = 3.0f;
    a->SetDestination({3, 0, 1});
    StepSeconds(1.0f);
    // The goal is 2 away and the stopping distance is 3, so not even a first small step is
    // allowed.
    EXPECT_EQ(Pos(a), glm::vec3(1, 0, 1));
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));
    EXPECT_FLOAT_EQ(a->remainingDistance(), 2.0f);
}

TEST_F(NavAgentTest, StoppedAgentBrakesToRestAndANewDestinationDoesNotRestartIt) {
    NavAgent* a = MakeAgent({0, 0, 0});
    a->SetDestination({0, 0, 100});
    StepSeconds(2.0f);
    // The braking checks below start from full speed, so the agent must have reached it by now.
    ASSERT_FLOAT_EQ(Speed(a), a->speed);

    a->isStopped = true;
    const float z0 = Pos(a).z;
    Step();
    EXPECT_NEAR(Speed(a), a->speed - a->acceleration * kFrame, 1e-3f);  // brakes, no sudden halt
    ASSERT_TRUE(StepUntil([&] { return a->velocity() == glm::vec3(0.0f); }));
    // The distance needed to brake from v at rate a is v²/2a: 3.5 and 8 give 12.25 / 16, about
    // 0.77. The tolerance allows for braking in whole frames.
    const float braking = a->speed * a->speed / (2.0f * a->acceleration);
    EXPECT_NEAR(Pos(a).z - z0, braking, 0.1f);

    const glm::vec3 held = Pos(a);
    // While stopped, an order is stored but not acted on: destination and hasPath change, position
    // and velocity do not.
    a->SetDestination({30, 0, 0});
    StepSeconds(2.0f);
    EXPECT_TRUE(a->isStopped);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->destination(), glm::vec3(30, 0, 0));
    EXPECT_EQ(Pos(a), held);
    EXPECT_EQ(a->velocity(), glm::vec3(0.0f));

    // Clearing the flag is enough to set off for the stored destination; no second SetDestination
    // is made.
    a->isStopped = false;
    // Velocity is still zero here, so this wait relies on StepUntil stepping before it first
    // tests.
    ASSERT_TRUE(StepUntil([&] { return a->velocity() == glm::vec3(0.0f); }));
    EXPECT_LT(glm::length(Pos(a) - glm::vec3(30, 0, 0)), 0.02f);
}

TEST_F(NavAgentTest, AgentsMoveByScaledFrameTime) {
    struct Case {
        float timeScale;
    };
    for (const Case c : {Case{0.0f}, Case{0.5f}, Case{2.0f}, Case{8.0f}}) {
        World::Reset();
        NavAgent* a = MakeAgent({0, 0, 0});
        // Far enough that no case gets near its braking distance, which keeps the distance walked
        // proportional to time.
        a->SetDestination({0, 0, 500});
        StepSeconds(2.0f);  // at full speed by now
        const glm::vec3 p = Pos(a);
        const glm::quat q = a->transform().rotation();
        Time::timeScale = c.timeScale;
        Step(30);
        // At scale 8, 30 frames must cover what 240 frames cover at scale 1.
        EXPECT_NEAR(Pos(a).z - p.z, a->speed * c.timeScale * 30 * kFrame, 1e-3f) << c.timeScale;
        // Velocity is measured in scaled time, so it reads full speed at every scale, even at 0
        // where the agent stands still.
        EXPECT_FLOAT_EQ(Speed(a), a->speed) << c.timeScale;
        if (c.timeScale == 0.0f) {
            EXPECT_EQ(Pos(a), p);
            EXPECT_EQ(a->transform().rotation(), q);
        }
        // timeScale is shared by the whole program, so it is put back before the next case's
        // run-up.
        Time::timeScale = 1.0f;
    }
}

TEST_F(NavAgentTest, TurnsToFaceWhereItGoesNoFasterThanItsAngularSpeed) {
    struct Case {
        float angularSpeed;
        bool updateRotation;
        float finalYaw;
    };
    // A quarter turn at 120 degrees a second takes 0.75 s, inside the frames stepped below. With
    // updateRotation off or an angular speed of 0, the yaw must stay at 0.
    const Case cases[] = {
        {120.0f, true, 90.0f}, {720.0f, true, 90.0f}, {120.0f, false, 0.0f}, {0.0f, true, 0.0f}};
    for (const Case& c : cases) {
        World::Reset();
        NavAgent* a = MakeAgent({0, 0, 0});  // facing +Z
        a->angularSpeed = c.angularSpeed;
        a->updateRotation = c.updateRotation;
        a->SetDestination({40, 0, 0});
        float last = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            Step();
            const float yaw = Yaw(a);
            // Yaw runs from 0 to 90 here and never wraps, so a plain difference is enough.
            EXPECT_LE(std::abs(yaw - last), c.angularSpeed * kFrame + 1e-3f) << c.angularSpeed;
            last = yaw;
        }
        EXPECT_NEAR(Yaw(a), c.finalYaw, 0.01f) << c.angularSpeed << " " << c.updateRotation;
        // It walks straight at its goal whichever way it faces.
        EXPECT_NEAR(Pos(a).z, 0.0f, 1e-4f);
        // Even the agents that never turn must have covered ground.
        EXPECT_GT(Pos(a).x, 2.0f);
    }
}

TEST_F(NavAgentTest, TurnsTheShortWayAndAStandingAgentKeepsTheRotationGivenToIt) {
    NavAgent* a = MakeAgent({0, 0, 0});
    a->transform().SetEulerAngles({0, 170, 0});
    a->SetDestination({-1, 0, -20});  // heading about 183 degrees: 13 degrees to the left
    StepSeconds(1.0f);
    // Adding 360 before the remainder makes -177.1 and 182.9 read the same. The expected heading
    // is 180 plus atan(1/20), about 182.86.
    EXPECT_NEAR(std::fmod(Yaw(a) + 360.0f, 360.0f), 180.0f + glm::degrees(std::atan2(1.0f, 20.0f)),
                0.5f);

    a->isStopped = true;
    ASSERT_TRUE(StepUntil([&] { return a->velocity() == glm::vec3(0.0f); }));
    // The agent still has a destination and updateRotation is on, yet at rest it must not turn
    // back towards its goal.
    a->transform().LookAt(Pos(a) + glm::vec3(1, 0, 0));  // a unit turning to its target
    StepSeconds(0.5f);
    EXPECT_NEAR(Yaw(a), 90.0f, 1e-3f);
}

TEST_F(NavAgentTest, TemplatesSetTheTunableFields) {
    Object* proto =
        Resources::LoadFromText(R"({"name": "Knight", "components": [{"type": "NavAgent",
        "speed": 5, "acceleration": 12, "angularSpeed": 360, "stoppingDistance": 2.5, "radius": 0.7,
        "avoidancePriority": 30, "updateRotation": false}]})",
                                "Units/Knight");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(NavSystem::Get().agentCount(), 0);  // a template walks nowhere
    // The quaternion takes w first, so this is the identity rotation. The copy joins NavSystem at
    // once, without a Step.
    Object* o = Instantiate(proto, {4, 0, 2}, glm::quat(1, 0, 0, 0));
    auto* a = o->GetComponent<NavAgent>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(NavSystem::Get().agentCount(), 1);
    EXPECT_FLOAT_EQ(a->speed, 5.0f);
    EXPECT_FLOAT_EQ(a->acceleration, 12.0f);
    EXPECT_FLOAT_EQ(a->angularSpeed, 360.0f);
    EXPECT_FLOAT_EQ(a->stoppingDistance, 2.5f);
    EXPECT_FLOAT_EQ(a->radius, 0.7f);
    EXPECT_EQ(a->avoidancePriority, 30);
    EXPECT_FALSE(a->updateRotation);
    // Not set by the template, so a new agent is free to walk.
    EXPECT_FALSE(a->isStopped);

    // With no fields given, the values below pin the defaults that templates rely on.
    Object* plain = Instantiate(Resources::LoadFromText(
        R"({"name": "Plain", "components": [{"type": "NavAgent"}]})", "Units/Plain"));
    auto* d = plain->GetComponent<NavAgent>();
    EXPECT_FLOAT_EQ(d->speed, 3.5f);
    EXPECT_FLOAT_EQ(d->acceleration, 8.0f);
    EXPECT_FLOAT_EQ(d->angularSpeed, 120.0f);
    EXPECT_FLOAT_EQ(d->stoppingDistance, 0.0f);
    EXPECT_FLOAT_EQ(d->radius, 0.5f);
    EXPECT_EQ(d->avoidancePriority, 50);
    EXPECT_TRUE(d->updateRotation);
}

TEST_F(NavAgentTest, BadValuesAreReportedAndChangeNothing) {
    NavAgent* a = MakeAgent({0, 0, 0}, "Archer");
    // A valid order first, so the checks can tell that rejected calls leave it in place.
    a->SetDestination({5, 0, 0});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(a->SetDestination({nan, 0, 0}));
    EXPECT_FALSE(a->Warp({0, 0, std::numeric_limits<float>::infinity()}));
    a->SetVelocity({nan, 0, 0});
    EXPECT_TRUE(log->Contains(
        "NavAgent on 'Archer': destination (nan, 0, 0) is not a finite point; ignored"));
    EXPECT_TRUE(
        log->Contains("NavAgent on 'Archer': Warp to (0, 0, inf), not a finite point; ignored"));
    EXPECT_TRUE(log->Contains("NavAgent on 'Archer': velocity (nan, 0, 0) is not finite; ignored"));
    EXPECT_EQ(a->destination(), glm::vec3(5, 0, 0));
    // Velocity is zero before the first move too; the frame count keeps the wait from ending
    // there.
    ASSERT_TRUE(
        StepUntil([&] { return a->velocity() == glm::vec3(0.0f) && Time::frameCount > 5; }));
    EXPECT_LT(glm::length(Pos(a) - glm::vec3(5, 0, 0)), 0.02f);

    // Out-of-range tunables from a template are reported once and read as the nearest sound value.
    log->lines.clear();
    Object* o = Instantiate(Resources::LoadFromText(
        R"({"name": "Broken", "components": [{"type": "NavAgent", "speed": -2, "avoidancePriority": 140}]})",
        "Units/Broken"));
    EXPECT_TRUE(log->Contains("NavAgent on 'Broken': speed -2 must be zero or more; using 0"));
    EXPECT_TRUE(
        log->Contains("NavAgent on 'Broken': avoidancePriority 140 must lie in 0..99; using 99"));
    auto* b = o->GetComponent<NavAgent>();
    // Enabling again puts the agent back into the system, which must not report the same bad value
    // a second time.
    b->SetEnabled(false);
    b->SetEnabled(true);
    EXPECT_EQ(log->Count("NavAgent on 'Broken': speed -2 must be zero or more; using 0"), 1u);
    b->SetDestination({0, 0, 30});
    StepSeconds(1.0f);
    // With speed read as 0 it stays at the origin, although its goal is 30 away.
    EXPECT_EQ(Pos(b), glm::vec3(0.0f));
}

TEST_F(NavAgentTest, LeavesWhenDisabledOrDestroyedAndFollowsMovesMadeFromOutside) {
    NavAgent* a = MakeAgent({0, 0, 0});
    NavAgent* b = MakeAgent({10, 0, 0});
    EXPECT_EQ(NavSystem::Get().agentCount(), 2);
    a->SetDestination({0, 0, 20});
    b->SetDestination({10, 0, 20});
    StepSeconds(1.0f);

    // Disabled: stands where it is and keeps its destination for later.
    a->SetEnabled(false);
    EXPECT_EQ(NavSystem::Get().agentCount(), 1);
    const glm::vec3 held = Pos(a);
    StepSeconds(1.0f);
    EXPECT_EQ(Pos(a), held);
    EXPECT_TRUE(a->hasPath());
    EXPECT_EQ(a->destination(), glm::vec3(0, 0, 20));
    a->SetEnabled(true);
    // Zero velocity alone could also mean that it has not set off yet; z past 19 shows it reached
    // the goal at 20.
    ASSERT_TRUE(StepUntil([&] { return a->velocity() == glm::vec3(0.0f) && Pos(a).z > 19.0f; }));

    // Moved from outside: walks on from the new place. Warped: stands there, at rest.
    b->transform().SetPosition({-30, 5, 20});
    Step();
    EXPECT_EQ(Pos(b).y, 0.0f);
    EXPECT_LT(Pos(b).x, -29.0f);
    EXPECT_GT(Speed(b), 0.0f);
    // Takes effect without a Step: height 3 is dropped to 0 and the velocity is cleared. The
    // destination survives, so the agent then walks on to z = 20.
    EXPECT_TRUE(b->Warp({10, 3, 0}));
    EXPECT_EQ(Pos(b), glm::vec3(10, 0, 0));
    EXPECT_EQ(b->velocity(), glm::vec3(0.0f));
    ASSERT_TRUE(StepUntil([&] { return b->velocity() == glm::vec3(0.0f) && Pos(b).z > 19.0f; }));

    b->ResetPath();
    EXPECT_FALSE(b->hasPath());
    EXPECT_EQ(b->remainingDistance(), 0.0f);
    // Without a path, the destination reads as the agent's own position.
    EXPECT_EQ(b->destination(), Pos(b));

    World::Destroy(&a->gameObject());
    // The count is read only after a Step, which gives the destruction a frame to take effect.
    Step();
    EXPECT_EQ(NavSystem::Get().agentCount(), 1);
    StepSeconds(0.5f);  // the one left still steps
}

}  // namespace
}  // namespace sf
