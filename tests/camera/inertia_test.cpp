/*
 * Feeds scripted touches, or speeds set by hand, to one Inertia component on a camera that hangs
 * under a rig, and reads the outcome as the camera's world x. The fixture names the rig as the
 * object to move and two markers as the limits of its travel, then steps once before a test
 * begins. Swipe tests queue their frames and step until the queue is empty; limit tests place the
 * rig and set the speed directly, so a single step shows a single decision.
 */
#include "camera/inertia.h"

#include <cstring>

#include "platform/core/application.h"
#include "platform/input/scripted_input.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

// A rig at x = 0 carrying the camera (the Inertia object), markers at -200 and +200.
class InertiaTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Input::SetSource(&in);
        rig = Object::Create("rig");
        Object* cam = Object::Create("camera", rig);
        inertia = cam->AddComponent<Inertia>();
        inertia->refObject = rig;
        inertia->_minXPos = Marker(-200);
        inertia->_maxXPos = Marker(200);
        Step();
    }
    void TearDown() override {
        // The scripted source is a member of this fixture, so Input has to let go of it before the
        // fixture dies.
        Input::SetSource(nullptr);
        GameTest::TearDown();
    }
    static Object* Marker(float x) {
        Object* m = Object::Create("marker");
        m->transform().SetPosition({x, 0, 0});
        return m;
    }
    // The component moves the rig, and the camera follows as its child, so this reads the result
    // of both.
    float CamX() const { return inertia->transform().position().x; }
    void RunQueued() {
        while (in.queuedFrames() > 0) Step();
    }
    ScriptedInput in;
    Object* rig = nullptr;
    Inertia* inertia = nullptr;
};

TEST_F(InertiaTest, SwipeRightMovesTheViewToLowerXAndGlidesOnAfterRelease) {
    in.Swipe(0, {400, 300}, {700, 300}, 10);  // 30 px per frame to the right
    RunQueued();
    // Read as the last queued frame ends, so whatever is travelled from here on is glide alone.
    const float released = CamX();
    EXPECT_LT(released, -5.0f);
    Step(30);
    EXPECT_LT(CamX(), released);  // the fling carries on
    const float later = CamX();
    Step(600);
    EXPECT_NEAR(CamX(), later, 20.0f);
    Step(60);
    const float settled = CamX();
    Step(10);
    EXPECT_NEAR(CamX(), settled, 1e-3f);  // and fades out
}

TEST_F(InertiaTest, SwipeFromTheLeftTenthOrTopFifteenPercentNeverMoves) {
    // The first start lies in the left strip at mid height, the second in the top band at mid
    // width, so each tests one zone alone. The first swipe ends at x = 350, well outside its
    // strip: where the finger lands decides, not where it goes.
    for (glm::vec2 from : {glm::vec2(50, 300), glm::vec2(600, 700)}) {
        in.Swipe(0, from, from + glm::vec2(300, 0), 10);
        RunQueued();
        Step(30);
        EXPECT_FLOAT_EQ(CamX(), 0.0f) << from.x << "," << from.y;
    }
}

TEST_F(InertiaTest, AStepReachingAMarkerIsSkippedWhole) {
    rig->transform().SetPosition({-199.5f, 0, 0});
    inertia->speed = {20, 0, 0};  // a step of -2 would pass the lower marker
    Step();
    // Skipped, not shortened: the rig does not use up the half unit left before -200.
    EXPECT_FLOAT_EQ(CamX(), -199.5f);
}

TEST_F(InertiaTest, BeyondAMarkerPushingFurtherSnapsBackAndClearsSpeeds) {
    rig->transform().SetPosition({-210, 0, 0});
    // A step is speed × -0.1, so a positive speed pushes towards lower x, here further out past
    // the -200 marker.
    inertia->speed = {5, 0, 0};
    inertia->avgSpeed = {3, 0, 0};
    Step();
    EXPECT_FLOAT_EQ(CamX(), -200.0f);
    EXPECT_FLOAT_EQ(inertia->speed.x, 0.0f);
    EXPECT_EQ(inertia->avgSpeed, glm::vec3(0.0f));
}

TEST_F(InertiaTest, NearCastleQueries) {
    struct Case {
        float x;
        bool nearPlayer, nearEnemy;
    };
    // The two margins differ: the player's side begins between 9 and 11 units from its marker, the
    // enemy's between 6.5 and 7.5. A place beyond the marker, such as -250, still counts as near.
    for (Case c : {Case{-191, true, false}, Case{-189, false, false}, Case{193.5f, false, true},
                   Case{192.5f, false, false}, Case{-250, true, false}}) {
        rig->transform().SetPosition({c.x, 0, 0});
        EXPECT_EQ(inertia->CameraNearPlayerCastle(), c.nearPlayer) << c.x;
        EXPECT_EQ(inertia->CameraNearEnemyCastle(), c.nearEnemy) << c.x;
    }
}

TEST_F(InertiaTest, DisabledStopsAtOnceAndKeepsItsSpeedForLater) {
    inertia->speed = {10, 0, 0};
    inertia->SetEnabled(false);
    Step(10);
    EXPECT_FLOAT_EQ(CamX(), 0.0f);
    EXPECT_FLOAT_EQ(inertia->speed.x, 10.0f);
    inertia->SetEnabled(true);
    Step();
    EXPECT_LT(CamX(), 0.0f);
}

TEST_F(InertiaTest, EditorDragsWithTheMouse) {
    Application::SetEditor(true);
    inertia->lerpSpeed = 2.0f;
    in.Drag(0, {400, 300}, {600, 300}, 10);
    RunQueued();
    EXPECT_LT(CamX(), -1.0f);
}

// Under a turned, scaled parent a still swipe moves the rig by zero every frame, and that move
// rounds; the rig must end bit for bit where plain moves by the same steps put a twin.
TEST_F(InertiaTest, UnderATurnedScaledParentTheRigMovesAsPlainStepsMoveIt) {
    Object* parent = Object::Create("parent");
    parent->transform().SetPosition({3.3f, -1.7f, 2.9f});
    parent->transform().SetEulerAngles({7, 31, -4});
    parent->transform().SetLocalScale({1.3f, 0.7f, 1.1f});
    rig->SetParent(parent, false);
    Object* twin = Object::Create("twin", parent);
    // Runs at least n frames, and more if the scripted input is not used up by then.
    const auto frames = [&](int n) {
        for (int i = 0; i < n || in.queuedFrames() > 0; ++i) {
            Step();
            // Comes after the step, so the twin uses the speed the rig was just moved by. It is
            // also moved when that speed is zero, because a zero move rounds too.
            twin->transform().Translate({inertia->speed.x * -0.1f, 0, 0}, Space::Self);
        }
    };
    const auto expectTwin = [&] {
        const glm::vec3 a = rig->transform().localPosition(), b = twin->transform().localPosition();
        // Compares bits because == would let 0 and -0 pass as equal.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << a.x << " / " << b.x;
    };
    frames(5);  // still
    expectTwin();
    in.Swipe(0, {400, 300}, {500, 300}, 5);
    frames(20);  // the swipe, then the glide
    expectTwin();
    parent->transform().Translate({1.5f, 0, 0});
    frames(5);
    expectTwin();
    // The markers are read afresh once they move.
    EXPECT_FALSE(inertia->CameraNearEnemyCastle());
    // Five units from the marker is inside the enemy side's margin, and no step is needed before
    // asking.
    inertia->_maxXPos->transform().SetPosition({CamX() + 5.0f, 0, 0});
    EXPECT_TRUE(inertia->CameraNearEnemyCastle());
}

}  // namespace
}  // namespace sf
