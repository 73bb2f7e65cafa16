// The on-screen controls over their own template: hold-to-move buttons, the deploy and
// selection switches and how they hand the touch camera over, and the group hiding.
#include "battle/mobile.h"

#include "battle/character_manager.h"
#include "battle/manager.h"
#include "camera/cam_controller.h"
#include "platform/core/resources.h"
#include "platform/render/camera.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "settings/settings.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

// Each test starts with one frame already run on a world that holds a tagged main camera, a
// character manager and the controls made from their template. The three pointers refer to objects
// of that world, so they must not be used after World::Reset.
class MobileTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        // Has to be set before the template is instantiated: with the flag off, as the last test
        // shows, no object named Mobile can be found after the first frame.
        Mobile::touchUI = true;
        // A round speed makes the expected distances easy to read: one second of holding a button
        // moves the camera 10 units.
        CamController::movespeed = 10.0f;
        camera = Object::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        producer = Object::Create("Manager")->AddComponent<CharacterManager>();
        Object* proto = Resources::Load("UI/MobileControls");
        ASSERT_NE(proto, nullptr);
        mobile = Instantiate(proto)->GetComponent<Mobile>();
        Step();
    }
    Object* Named(const char* name) { return Object::Find(name); }
    // Goes through the event system with a press at the centre of the button's rectangle, so
    // layout and hit testing are covered too. The button must exist, because the result of the
    // lookup is dereferenced.
    void Press(const char* button) {
        EventSystem::Feed({ScreenRectOf(*Named(button)).center(), true, true, false});
    }
    void Release() { EventSystem::Feed({{0, 0}, false, false, true}); }
    glm::vec3 CameraAt() const { return camera->transform().position(); }

    Object* camera = nullptr;
    CharacterManager* producer = nullptr;
    Mobile* mobile = nullptr;
};

TEST_F(MobileTest, HeldButtonsMoveTheCameraTogetherAndStopWhenLetGo) {
    const struct {
        std::vector<const char*> held;
        // Speed 10 along each held axis; opposite buttons cancel, so left and right together give
        // 0.
        glm::vec3 perSecond;
    } cases[] = {
        {{"Right Button"}, {10, 0, 0}},
        {{"Up Button", "Left Button"}, {-10, 10, 0}},
        {{"Left Button", "Right Button"}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        // Starting each case from the origin lets the position afterwards be read directly as the
        // distance moved.
        camera->transform().SetPosition({0, 0, 0});
        // A widget takes one press at a time, so the second finger is the handler's call.
        Press(c.held[0]);
        for (size_t i = 1; i < c.held.size(); ++i)
            Named(c.held[i])->GetComponent<Button>()->onPointerDown.Invoke();
        StepSeconds(1.0f);
        const glm::vec3 moved = CameraAt();
        // At speed 10 the tolerance of 0.3 stands for 0.03 seconds of movement.
        EXPECT_NEAR(moved.x, c.perSecond.x, 0.3f) << c.held[0];
        EXPECT_NEAR(moved.y, c.perSecond.y, 0.3f) << c.held[0];
        Release();
        for (size_t i = 1; i < c.held.size(); ++i)
            Named(c.held[i])->GetComponent<Button>()->onPointerUp.Invoke();
        Step(10);
        // Compared exactly, since a single flag left set would shift the camera during these ten
        // frames.
        EXPECT_EQ(CameraAt(), moved) << "still moving after " << c.held[0];
    }
    mobile->moveCameraButtonDown("sideways");  // other texts do nothing
    // This also depends on the releases in the loop: a direction still held from an earlier case
    // would show up here.
    EXPECT_FALSE(mobile->moveLeft || mobile->moveRight || mobile->moveUp || mobile->moveDown);
}

TEST_F(MobileTest, DeployAndSelectionHandTheTouchCameraBackAndForth) {
    Image* deploy = Named("Deploy units button")->GetComponent<Image>();
    // Called directly rather than through a press, and checked without a step in between, so the
    // switch has to take effect within the call.
    mobile->toggleDeployMode();
    EXPECT_TRUE(Mobile::deployMode);
    EXPECT_FALSE(Mobile::camEnabled);
    EXPECT_EQ(deploy->color, Color(1, 0, 0, 1));

    // Selecting ends deploy mode and keeps the camera still until the selection ends.
    producer->selectCharacters();
    EXPECT_TRUE(CharacterManager::selectionMode);
    EXPECT_FALSE(Mobile::deployMode);
    EXPECT_EQ(deploy->color, Color(1, 1, 1, 1));
    EXPECT_FALSE(Mobile::camEnabled);
    // The same call ends the selection, and only then does the camera come back on.
    producer->selectCharacters();
    EXPECT_TRUE(Mobile::camEnabled);

    // Deploying while units are selected ends the selection first; the camera stays off.
    producer->selectCharacters();
    mobile->toggleDeployMode();
    EXPECT_FALSE(CharacterManager::selectionMode);
    EXPECT_TRUE(Mobile::deployMode);
    EXPECT_FALSE(Mobile::camEnabled);
    // With no selection left to wait for, leaving deploy mode is enough to turn the camera on
    // again.
    mobile->toggleDeployMode();
    EXPECT_TRUE(Mobile::camEnabled);

    // With the camera off the buttons move nothing.
    Mobile::camEnabled = false;
    mobile->moveCameraButtonDown("right");
    StepSeconds(0.5f);
    // Half a second at speed 10 would have put the camera at x = 5.
    EXPECT_EQ(CameraAt(), glm::vec3(0));
}

TEST_F(MobileTest, TheSelectionSwitchFlipsItsModeAndIcon) {
    Image* icon = Named("Switch selection mode button")->GetComponent<Image>();
    // The mode starts as false, so the first switch turns it on and the second returns to the
    // selecting icon.
    mobile->switchSelectionMode();
    EXPECT_TRUE(Mobile::selectionModeMove);
    EXPECT_EQ(icon->sprite, mobile->moveUnits);
    mobile->switchSelectionMode();
    EXPECT_FALSE(Mobile::selectionModeMove);
    EXPECT_EQ(icon->sprite, mobile->selectUnits);
}

TEST_F(MobileTest, TheButtonsHideWhileAMenuOrAResultIsUp) {
    // One active object stands in for both the start menu and the settings menu.
    Object* menu = Object::Create("menu");
    const struct {
        const char* what;
        std::function<void(bool)> set;
    } covers[] = {
        {"start menu", [&](bool on) { Manager::StartMenu = on ? menu : nullptr; }},
        {"victory", [](bool on) { Manager::victory = on; }},
        {"defeat", [](bool on) { Manager::gameOver = on; }},
        {"settings", [&](bool on) { Settings::settingsMenuStatic = on ? menu : nullptr; }},
    };
    // Each condition is cleared before the next is set, so every row shows that its own condition
    // hides the buttons. The step after each change is needed because the hiding is worked out
    // during a frame.
    for (const auto& c : covers) {
        c.set(true);
        Step();
        EXPECT_FALSE(mobile->buttons->activeSelf()) << c.what;
        c.set(false);
        Step();
        EXPECT_TRUE(mobile->buttons->activeSelf()) << c.what;
    }
    menu->SetActive(false);  // a hidden settings menu does not cover them
    Settings::settingsMenuStatic = menu;
    Step();
    EXPECT_TRUE(mobile->buttons->activeSelf());
}

TEST_F(MobileTest, OnADesktopWithoutTouchControlsNothingFindsMobile) {
    // Shows that the lookup works while touch is on; otherwise the final check could pass merely
    // because of a wrong name.
    ASSERT_NE(Object::Find("Mobile"), nullptr);
    World::Reset();
    Mobile::touchUI = false;
    Instantiate(Resources::Load("UI/MobileControls"));
    Step();
    EXPECT_EQ(Object::Find("Mobile"), nullptr);
}

}  // namespace
}  // namespace sf
