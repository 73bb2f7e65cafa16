// Transform conventions (+Y up, +Z forward, Euler x pitch / y yaw / z roll) and the maths
// between local and world space under rotated, scaled parents.
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/core/object.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Places objects alone or in small hierarchies and compares their transforms with vectors worked
// out by hand. Tests write through one space and read through the other, so the conversions are
// checked in both directions, often under the turned and scaled object that Parent() builds. Near
// and SameRotation allow for float error, while the last test takes the engine's own world matrix
// as reference and accepts no difference in a single bit. No frame is stepped, so results must be
// right as soon as a setter returns.
constexpr float kEps = 1e-4f;
// The cosine of 30 degrees, for the pitched cases; the next one is the sine and cosine of 45
// degrees.
const float kHalfRoot3 = std::sqrt(3.0f) / 2;
const float kHalfRoot2 = std::sqrt(2.0f) / 2;

::testing::AssertionResult Near(const glm::vec3& a, const glm::vec3& b) {
    // A NaN in either vector makes this comparison false, so it counts as a mismatch.
    if (glm::length(a - b) < kEps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}

// Same rotation (q and -q are the same).
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between them, and abs
    // folds q and -q together. Near 1 the cosine is flat, so this tolerance lets through about 1.6
    // degrees.
    if (std::abs(std::abs(glm::dot(a, b)) - 1.0f) < kEps) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ";
}

class TransformTest : public test::EngineTest {
  protected:
    // A parent at (10, 0, 0) turned to face +X and scaled 2.
    Object* Parent() {
        // A child's local (x, y, z) lands at world (10 + 2z, 2y, -2x): yaw 90 takes +Z to +X and
        // +X to -Z, and the scale doubles both. The expected values in the tests below follow from
        // this.
        Object* p = Object::Create("parent");
        p->transform().SetPosition({10, 0, 0});
        p->transform().SetEulerAngles({0, 90, 0});
        p->transform().SetLocalScale({2, 2, 2});
        return p;
    }
};

TEST_F(TransformTest, EulerAnglesFollowTheGamesConventions) {
    struct Case {
        glm::vec3 euler, forward, up;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},  // yaw 90 faces +X
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}},
        {{30, 0, 0}, {0, -0.5f, kHalfRoot3}, {0, kHalfRoot3, 0.5f}},  // pitch 30 looks down
        {{-30, 0, 0}, {0, 0.5f, kHalfRoot3}, {0, kHalfRoot3, -0.5f}},
        {{30, 90, 0}, {kHalfRoot3, -0.5f, 0}, {0.5f, kHalfRoot3, 0}},  // pitch, then yaw
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},                           // roll turns right to up
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "euler " << c.euler.x << ", " << c.euler.y << ", " << c.euler.z);
        Object* o = Object::Create();
        o->transform().SetEulerAngles(c.euler);
        EXPECT_TRUE(Near(o->transform().forward(), c.forward));
        EXPECT_TRUE(Near(o->transform().up(), c.up));
        // Up cross forward, in that order, gives +X for an unturned object: (0, 1, 0) x (0, 0, 1)
        // = (1, 0, 0). Swapping them would flip the sign.
        EXPECT_TRUE(Near(o->transform().right(), glm::cross(c.up, c.forward)));
    }
}

TEST_F(TransformTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        glm::vec3 set, read;
    };
    // Negative and oversized angles come back wrapped by whole turns: -450 + 720 = 270.
    const Case cases[] = {
        {{0, 90, 0}, {0, 90, 0}},         {{-30, 0, 0}, {330, 0, 0}},
        {{10, 200, 350}, {10, 200, 350}}, {{45, 45, 45}, {45, 45, 45}},
        {{0, 360, 0}, {0, 0, 0}},         {{0, -450, 0}, {0, 270, 0}},
        {{80, 300, 20}, {80, 300, 20}},   {{0, 0, -10}, {0, 0, 350}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set.x << ", " << c.set.y << ", " << c.set.z);
        Object* o = Object::Create();
        o->transform().SetLocalEulerAngles(c.set);
        const glm::vec3 e = o->transform().localEulerAngles();
        // The comparison does not wrap: reading 359.999 where 0 is expected would fail.
        EXPECT_NEAR(e.x, c.read.x, 1e-2);
        EXPECT_NEAR(e.y, c.read.y, 1e-2);
        EXPECT_NEAR(e.z, c.read.z, 1e-2);
    }
    // Straight down folds roll into yaw but must describe the same rotation.
    Object* o = Object::Create();
    // At pitch 90, yaw and roll turn about the same axis, so many angle triples give this
    // rotation. The check therefore rebuilds a quaternion instead of comparing angles.
    o->transform().SetEulerAngles({90, 30, 20});
    EXPECT_TRUE(
        SameRotation(QuatFromEuler(o->transform().eulerAngles()), o->transform().rotation()));
}

TEST_F(TransformTest, WorldAndLocalUnderARotatedScaledParent) {
    Object* parent = Parent();
    Object* child = Object::Create("child", parent);
    Transform& t = child->transform();
    t.SetLocalPosition({0, 0, 1});
    t.SetLocalEulerAngles({0, 90, 0});
    t.SetLocalScale({1, 3, 1});
    // The local step (0, 0, 1) is doubled and turned to (2, 0, 0), then added to the parent's x of
    // 10.
    EXPECT_TRUE(Near(t.position(), {12, 0, 0}));
    // The parent's yaw of 90 and the child's own 90 add up to 180.
    EXPECT_TRUE(Near(t.forward(), {0, 0, -1}));
    EXPECT_TRUE(Near(t.lossyScale(), {2, 6, 2}));

    t.SetPosition({10, 0, 4});
    // The way back: the world offset (0, 0, 4) turns into (-4, 0, 0) in the parent's axes and is
    // halved by its scale.
    EXPECT_TRUE(Near(t.localPosition(), {-2, 0, 0}));
    EXPECT_TRUE(Near(t.position(), {10, 0, 4}));
    t.SetRotation(QuatFromEuler({0, 0, 0}));
    // Cancelling the parent's yaw of 90 takes a local yaw of -90, which reads back as 270.
    EXPECT_TRUE(Near(t.localEulerAngles(), {0, 270, 0}));
    EXPECT_TRUE(Near(t.forward(), {0, 0, 1}));

    Object* grandchild = Object::Create("grandchild", child);
    grandchild->transform().SetLocalPosition({1, 1, 1});
    const glm::vec3 world = grandchild->transform().position();
    // Both sides should be (12, 6, 6): the child now has no world rotation, so (1, 1, 1) is scaled
    // by (2, 6, 2) and added to (10, 0, 4).
    EXPECT_TRUE(Near(world, t.TransformPoint({1, 1, 1})));
    EXPECT_TRUE(Near(t.InverseTransformPoint(world), {1, 1, 1}));
    EXPECT_TRUE(Near(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0}))
        << "directions ignore scale";
}

TEST_F(TransformTest, LookAtTurnsForwardToThePointWithoutRolling) {
    struct Case {
        glm::vec3 target, forward;
    };
    // The objects stand at the origin, so the expected forward is the target scaled to unit
    // length.
    const Case cases[] = {
        {{1, 0, 1}, {kHalfRoot2, 0, kHalfRoot2}},
        {{0, -1, 1}, {0, -kHalfRoot2, kHalfRoot2}},
        {{-3, 0, 0}, {-1, 0, 0}},
        {{0, 0, -2}, {0, 0, -1}},
        {{0, 5, 0}, {0, 1, 0}},  // straight up: any roll will do, but no NaN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "target " << c.target.x << ", " << c.target.y << ", " << c.target.z);
        Object* o = Object::Create();
        o->transform().LookAt(c.target);
        EXPECT_TRUE(Near(o->transform().forward(), c.forward));
        // Looking straight up leaves no level heading to judge roll by. Otherwise a level right
        // axis rules out tilt, and a positive up.y rules out hanging upside down.
        if (std::abs(c.forward.y) < 0.99f) {
            EXPECT_NEAR(o->transform().right().y, 0.0f, kEps) << "rolled";
            EXPECT_GT(o->transform().up().y, 0.0f);
        }
    }
    // Under a turned parent the world forward still points at the target; looking at itself
    // changes nothing.
    Object* child = Object::Create("child", Parent());
    Object* mark = Object::Create("mark");
    // The child starts out facing +X through its parent, so a LookAt that stored the world
    // rotation as the local one would miss this target.
    mark->transform().SetPosition(child->transform().position() + glm::vec3(0, 0, -4));
    child->transform().LookAt(mark->transform());
    EXPECT_TRUE(Near(child->transform().forward(), {0, 0, -1}));
    const glm::quat before = child->transform().rotation();
    // The direction to itself has zero length and cannot be normalised, so the old rotation must
    // be kept.
    child->transform().LookAt(child->transform().position());
    EXPECT_TRUE(SameRotation(child->transform().rotation(), before));
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacementAsAsked) {
    for (bool worldStays : {true, false}) {
        SCOPED_TRACE(worldStays ? "world position stays" : "local position stays");
        Object* parent = Parent();
        Object* o = Object::Create("o");
        Transform& t = o->transform();
        t.SetPosition({1, 2, 3});
        t.SetEulerAngles({0, 45, 0});
        o->SetParent(parent, worldStays);
        EXPECT_EQ(o->parent(), parent);
        if (worldStays) {
            EXPECT_TRUE(Near(t.position(), {1, 2, 3}));
            EXPECT_TRUE(SameRotation(t.rotation(), QuatFromEuler({0, 45, 0})));
            // Keeping world scale 1 under a parent of scale 2 means the local scale has to become
            // one half.
            EXPECT_TRUE(Near(t.lossyScale(), {1, 1, 1}));
        } else {
            EXPECT_TRUE(Near(t.localPosition(), {1, 2, 3}));
            // Local (1, 2, 3) now means world (16, 4, -2).
            EXPECT_TRUE(Near(t.position(), parent->transform().TransformPoint({1, 2, 3})));
            // The object's own yaw of 45 is now added to the parent's 90.
            EXPECT_TRUE(SameRotation(t.rotation(), QuatFromEuler({0, 135, 0})));
            EXPECT_TRUE(Near(t.lossyScale(), {2, 2, 2}));
        }
        const glm::vec3 world = t.position();
        // Detaching keeps the world placement in both rounds, so the second round's object stays
        // where the parent had put it.
        o->SetParent(nullptr, true);
        EXPECT_EQ(o->parent(), nullptr);
        EXPECT_TRUE(Near(t.position(), world));
        EXPECT_TRUE(parent->children().empty());
    }
    // An object never goes under itself or its own descendant.
    Object* a = Object::Create("a");
    Object* b = Object::Create("b", a);
    // Accepting this would close a loop of parents. The call is refused, which leaves a at the
    // root and b still below it.
    a->SetParent(b);
    EXPECT_EQ(a->parent(), nullptr);
    a->SetParent(a);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a->transform().Find("b"), &b->transform());
}

TEST_F(TransformTest, TranslateAndRotateInSelfOrWorldSpace) {
    Object* child = Object::Create("child", Parent());  // faces +X through its parent
    Transform& t = child->transform();
    // Offsets are measured from here, so the checks do not depend on where the parent stands.
    const glm::vec3 start = t.position();
    t.Translate({0, 0, 1}, Space::Self);
    EXPECT_TRUE(Near(t.position() - start, {1, 0, 0})) << "one unit, whatever the parent's scale";
    t.Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(t.position() - start, {1, 0, 1}));

    Object* o = Object::Create("o");
    o->transform().SetEulerAngles({30, 0, 0});
    // Forward is at right angles to the tilted up, so a quarter turn about it brings forward onto
    // the object's right, +X, and the pitch no longer shows.
    o->transform().Rotate({0, 90, 0}, Space::Self);  // about its own tilted up
    EXPECT_TRUE(Near(o->transform().forward(), {1, 0, 0}));
    // Starts again from the same pitch, or the second turn would add to the first.
    o->transform().SetEulerAngles({30, 0, 0});
    o->transform().Rotate({0, 90, 0}, Space::World);  // about the world's up
    EXPECT_TRUE(Near(o->transform().forward(), {kHalfRoot3, -0.5f, 0}));

    o->transform().SetEulerAngles({0, 0, 0});
    o->transform().SetPosition({0, 0, 5});
    // The position swings round the pivot and the object turns by the same angle, so it still
    // faces away from the pivot.
    o->transform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_TRUE(Near(o->transform().position(), {5, 0, 0}));
    EXPECT_TRUE(Near(o->transform().forward(), {1, 0, 0}));
}

// Points are worked out without the matrix's zero terms; they must keep its every bit, the
// signs of zeros and what infinities and NaNs make of it included.
TEST_F(TransformTest, PointsMatchTheWorldMatrixBitForBit) {
    // The fixed seed replays the same draws on each run, so a failing round number can be found
    // again.
    std::mt19937 rng(7);
    const float kInf = std::numeric_limits<float>::infinity();
    const float special[] = {0.0f, -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 1e-30f, 1e30f, kInf, NAN};
    auto value = [&](bool wild) {
        const unsigned pick = rng() % 16;
        // The infinity and the NaN must stay last in the table: ordinary rounds pick from the
        // first eight entries, wild rounds from all ten. Other picks fall through to a random
        // number.
        if (pick < (wild ? 10u : 8u)) return special[pick];
        return std::uniform_real_distribution<float>(-50.0f, 50.0f)(rng);
    };
    auto vec = [&](bool wild) { return glm::vec3(value(wild), value(wild), value(wild)); };
    auto rotation = [&] {
        if (rng() % 3 == 0)  // right angles give exact zeros in the matrix
            return QuatFromEuler(glm::vec3(90.0f * (rng() % 4), 90.0f * (rng() % 4), 0.0f));
        // These four draws are not brought to unit length here, so the test is not limited to
        // proper rotations.
        return glm::quat(value(false), value(false), value(false), value(false));
    };
    auto same = [](const glm::vec3& a, const glm::vec3& b) {
        // Comparing with == would let 0.0 pass for -0.0 and would reject two identical NaNs;
        // comparing bytes does neither.
        return std::memcmp(&a, &b, sizeof a) == 0;
    };
    for (int round = 0; round < 3000; ++round) {
        const bool wild = round % 10 == 0;
        Object* chain = nullptr;
        // Chains cycle through one, two and three links. Each new link hangs under the last, so
        // chain ends up at the deepest one, which is a root when there is just one.
        for (int depth = 1 + round % 3; depth > 0; --depth) {
            chain = Object::Create("link", chain);
            Transform& t = chain->transform();
            t.SetLocalPosition(vec(wild));
            t.SetLocalRotation(rotation());
            t.SetLocalScale(vec(wild));
        }
        const Transform& t = chain->transform();
        const glm::mat4 m = t.localToWorldMatrix();
        const glm::vec3 p = vec(wild);
        // Building a vec3 from the product drops w without dividing by it.
        const glm::vec3 world(m * glm::vec4(p, 1.0f));
        // A zero in a scale leaves the matrix without an inverse. Whatever glm makes of that is
        // the expected answer too.
        const glm::vec3 local(glm::inverse(m) * glm::vec4(p, 1.0f));
        for (int again = 0; again < 2; ++again) {  // a root's second answer may be a kept one
            // ASSERT ends the test at the first mismatch, which keeps one fault from being
            // reported thousands of times.
            ASSERT_TRUE(same(t.TransformPoint(p), world)) << "round " << round;
            ASSERT_TRUE(same(t.InverseTransformPoint(p), local)) << "round " << round;
        }
    }
}

}  // namespace
}  // namespace sf
