// The free camera under scripted input: keys and wheel on a desktop, look-around within the
// clamp angle, the zoom's limits, and one- and two-finger control with touch controls up.
#include "camera/cam_controller.h"

#include <functional>

#include "battle/mobile.h"
#include "multiplayer/mobile_multiplayer.h"
#include "platform/input/scripted_input.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

class CamControllerTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        Input::SetSource(&in);
        CamController::movespeed = 10.0f;
        CamController::zoomSpeed = 600.0f;
        CamController::mouseSensitivity = 60.0f;
        CamController::clampAngle = 30.0f;
        Mobile::camEnabled = true;
        cam = Object::Create("camera")->AddComponent<CamController>();
        cam->transform().SetEulerAngles({10, 0, 0});
        Step();
    }
    void TearDown() override {
        Input::SetSource(nullptr);
        GameTest::TearDown();
    }
    void Run() {
        while (in.queuedFrames() > 0) Step();
    }
    glm::vec3 At() const { return cam->transform().position(); }
    // The on-screen controls, as a run with a touch screen or --touch-ui has them.
    void WithTouchControls() {
        Mobile::touchUI = true;
        Object::Create("Mobile")->AddComponent<Mobile>();
    }

    ScriptedInput in;
    CamController* cam = nullptr;
};

TEST_F(CamControllerTest, StartsFromItsOwnAnglesWithThePitchSignedAndLooksOnFromWhereItPoints) {
    EXPECT_NEAR(cam->rotationX, 10.0f, 1e-3f);
    Object* o = Object::Create("tilted up");
    o->transform().SetEulerAngles({-20, 45, 0});
    auto* up = o->AddComponent<CamController>();
    Step();
    EXPECT_NEAR(up->rotationX, -20.0f, 1e-3f);
    EXPECT_NEAR(up->rotationY, 45.0f, 1e-3f);
    // Turned by something else meanwhile (the battle's framing): a new look starts from there.
    cam->transform().SetEulerAngles({5, 120, 0});
    in.MoveMouse({600, 300}).PressButton(2).Next().ReleaseButton(2);
    Run();
    EXPECT_NEAR(cam->rotationY, 120.0f, 1e-3f);
    EXPECT_NEAR(cam->transform().eulerAngles().y, 120.0f, 1e-3f);
}

TEST_F(CamControllerTest, KeysPanTheCameraAlongItsOwnAxes) {
    cam->transform().SetEulerAngles({0, 90, 0});  // looking along +X: its right is -Z
    in.PressKey("d").PressKey("w");
    in.Next(60).ReleaseKey("d").ReleaseKey("w");
    Run();
    EXPECT_NEAR(At().z, -10.0f, 0.3f);
    EXPECT_NEAR(At().y, 10.0f, 0.3f);
    EXPECT_NEAR(At().x, 0.0f, 1e-3f);
}

TEST_F(CamControllerTest, MiddleButtonLookNeverTiltsBeyondTheClampAngle) {
    in.MoveMouse({600, 300}).PressButton(2);
    for (int i = 1; i <= 200; ++i) in.Next().MoveMouse({600 + i * 2.0f, 300 + i * 10.0f});
    in.Next().ReleaseButton(2);
    float lowest = 0.0f;
    while (in.queuedFrames() > 0) {
        Step();
        lowest = std::min(lowest, cam->rotationX);
        ASSERT_GE(cam->rotationX, -30.0f - 1e-3f);
        ASSERT_LE(cam->rotationX, 30.0f + 1e-3f);
    }
    EXPECT_NEAR(lowest, -30.0f, 1e-3f);  // mouse up looks up, as far as allowed
    EXPECT_GT(cam->rotationY, 5.0f);     // and it turned right meanwhile
    // Without the middle button the mouse does not turn it.
    const float yaw = cam->rotationY;
    in.MoveMouse({100, 100});
    Run();
    Step();
    EXPECT_EQ(cam->rotationY, yaw);
}

TEST_F(CamControllerTest, TheWheelZoomsUntilItsLimits) {
    cam->_zoomIn = 5.0f;
    cam->_zoomOut = 8.0f;
    // Along its own forward: 3 notches × 0.1 × 1/60 s × 600 = 3 units a frame of scrolling.
    const glm::vec3 forward = cam->transform().forward();
    in.Scroll(3);
    Run();
    EXPECT_NEAR(glm::dot(At(), forward), 3.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) in.Scroll(3).Next();
    Run();
    EXPECT_NEAR(glm::dot(At(), forward), 5.0f, 1e-4f);
    for (int i = 0; i < 10; ++i) in.Scroll(-3).Next();
    Run();
    EXPECT_NEAR(glm::dot(At(), forward), -8.0f, 1e-4f);
    EXPECT_NEAR(glm::length(At()), 8.0f, 1e-4f);
}

TEST_F(CamControllerTest, TouchControlsLookFiveTimesSlowerPinchAndIgnoreThreeFingers) {
    // The same drag on a desktop's middle button and as one finger with touch controls up.
    in.MoveMouse({600, 300}).PressButton(2).Next().MoveMouse({700, 300});
    in.Next().ReleaseButton(2);
    Run();
    const float desktopTurn = cam->rotationY;
    ASSERT_GT(desktopTurn, 0.0f);

    WithTouchControls();
    in.BeginTouch(0, {600, 300}).Next().MoveTouch(0, {610, 300}).Next().EndTouch(0);
    Run();
    // The mouse axis reads 0.1 a pixel, a touch's delta 1 a pixel: 10 pixels each way.
    EXPECT_NEAR(cam->rotationY - desktopTurn, desktopTurn / 5.0f, 1e-3f);

    const glm::vec3 before = At();
    in.BeginTouch(0, {500, 300}).BeginTouch(1, {700, 300}).Next();
    in.MoveTouch(0, {450, 300}).MoveTouch(1, {750, 300}).Next();  // 100 pixels apart more
    in.EndTouch(0).EndTouch(1);
    Run();
    EXPECT_GT(glm::dot(At() - before, cam->transform().forward()), 1.0f) << "spread: forward";

    const glm::vec3 still = At();
    const float yaw = cam->rotationY;
    in.BeginTouch(0, {500, 300}).BeginTouch(1, {700, 300}).BeginTouch(2, {600, 400}).Next();
    in.MoveTouch(0, {400, 300}).MoveTouch(1, {800, 300}).MoveTouch(2, {650, 450}).Next();
    in.EndTouch(0).EndTouch(1).EndTouch(2);
    Run();
    EXPECT_EQ(At(), still);
    EXPECT_EQ(cam->rotationY, yaw);

    // Deploy mode holds the touch camera.
    Mobile::camEnabled = false;
    in.BeginTouch(0, {600, 300}).Next().MoveTouch(0, {700, 300}).Next().EndTouch(0);
    Run();
    EXPECT_EQ(cam->rotationY, yaw);
}

// Either battle's controls take the camera from the keys while they are up, turn it by touch
// only while their own switch leaves it free, and give the keys back once they are gone.
TEST_F(CamControllerTest, EitherBattlesTouchControlsHoldTheKeysUntilTheyGo) {
    struct Case {
        const char* name;
        bool* cameraFree;
        std::function<void(Object*)> add;
    };
    const Case cases[] = {
        {"Mobile", &Mobile::camEnabled, [](Object* o) { o->AddComponent<Mobile>(); }},
        {"Mobile multiplayer", &MobileMultiplayer::camEnabled,
         [](Object* o) { o->AddComponent<MobileMultiplayer>(); }},
    };
    Mobile::touchUI = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mobile::camEnabled = MobileMultiplayer::camEnabled = false;  // neither leaves it free
        Object* controls = Object::Create(c.name);
        c.add(controls);
        Step();
        const glm::vec3 start = At();
        in.PressKey("d").Next(30).ReleaseKey("d");
        Run();
        EXPECT_EQ(At(), start) << "no keys while touch controls are up";

        const float yaw = cam->rotationY;
        in.BeginTouch(0, {600, 300}).Next().MoveTouch(0, {700, 300}).Next().EndTouch(0);
        Run();
        EXPECT_EQ(cam->rotationY, yaw) << "held by its switch";
        *c.cameraFree = true;
        in.BeginTouch(0, {600, 300}).Next().MoveTouch(0, {700, 300}).Next().EndTouch(0);
        Run();
        EXPECT_GT(cam->rotationY, yaw) << "freed by its switch";

        controls->SetActive(false);
        in.PressKey("d").Next(30).ReleaseKey("d");
        Run();
        EXPECT_NE(At(), start) << "the keys again once the controls are gone";
        World::Destroy(controls);
        Step();
    }
}

}  // namespace
}  // namespace sf
