// The two-player touch controls: camera buttons at the settings' pan speed, and the button
// group hidden until both players are in, while the settings menu is open and after the end.
#include "multiplayer/mobile_multiplayer.h"

#include "battle/mobile.h"
#include "camera/cam_controller.h"
#include "multiplayer/character_manager_multiplayer.h"
#include "multiplayer/game_manager_multiplayer.h"
#include "platform/render/camera.h"
#include "settings/settings.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

// Builds the small scene the controls work on: a tagged main camera, a button group with the
// selection switch inside it, and a closed settings menu. Players are left out, so each test
// decides when they join.
class MobileMultiplayerTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        camera = Object::Create("Main Camera");
        camera->SetTag("MainCamera");
        camera->AddComponent<Camera>();
        Mobile::touchUI = true;  // as with `--touch-ui`: the controls stay
        Object* root = Object::Create("Mobile multiplayer");
        buttons = Object::Create("Buttons");
        buttons->transform().SetParent(&root->transform());
        switchButton = Object::Create("Switch selection mode button");
        switchButton->transform().SetParent(&buttons->transform());
        // Added once its child objects exist, since the test hands the component no references to
        // them.
        mobile = root->AddComponent<MobileMultiplayer>();
        menu = Object::Create("Settings Menu");
        menu->SetActive(false);
        Settings::settingsMenuStatic = menu;
        Step();
    }
    // Each player is represented by one GameManagerMultiplayer. The step afterwards gives the
    // controls a frame in which to notice them.
    void BothPlayersIn() {
        for (const char* name : {"Player 1", "Player 2"})
            Object::Create(name)->AddComponent<GameManagerMultiplayer>();
        Step();
    }

    Object* camera = nullptr;
    Object* buttons = nullptr;
    Object* switchButton = nullptr;
    Object* menu = nullptr;
    MobileMultiplayer* mobile = nullptr;
};

TEST_F(MobileMultiplayerTest, TheCameraButtonsPanAtTheSettingsSpeed) {
    BothPlayersIn();
    // Each axis moves at the full speed, so up with left at 25 gives (-25, 25) and is not
    // shortened for the diagonal. Opposite buttons cancel out.
    const struct {
        float speed;
        std::vector<const char*> held;
        glm::vec3 perSecond;
    } cases[] = {
        {10.0f, {"right"}, {10, 0, 0}},
        {25.0f, {"up", "left"}, {-25, 25, 0}},
        {25.0f, {"left", "right"}, {0, 0, 0}},
        {0.0f, {"down"}, {0, 0, 0}},  // nothing loaded yet: the camera stays
    };
    for (const auto& c : cases) {
        CamController::movespeed = c.speed;
        camera->transform().SetPosition({0, 0, 0});
        for (const char* d : c.held) mobile->moveCameraButtonDown(d);
        // Over one second the distance equals the speed, which lets the table be compared
        // directly.
        StepSeconds(1.0f);
        const glm::vec3 moved = camera->transform().position();
        EXPECT_NEAR(moved.x, c.perSecond.x, 0.5f) << c.held[0] << " at " << c.speed;
        EXPECT_NEAR(moved.y, c.perSecond.y, 0.5f) << c.held[0] << " at " << c.speed;
        // Without the release, "right" from the first case would still be held in the second and
        // cancel its "left", giving 0 instead of -25.
        for (const char* d : c.held) mobile->moveCameraButtonUp(d);
    }
}

TEST_F(MobileMultiplayerTest, TheButtonsShowOnlyWhileBothPlayAndNothingCoversThem) {
    EXPECT_FALSE(buttons->activeSelf()) << "one player alone";
    BothPlayersIn();
    EXPECT_TRUE(buttons->activeSelf());
    // The switch sits inside the group but has a condition of its own: the group can be showing
    // while the switch stays hidden.
    EXPECT_FALSE(switchButton->activeSelf()) << "selection mode is off";
    CharacterManagerMultiplayer::selectionMode = true;
    Step();
    EXPECT_TRUE(switchButton->activeSelf());

    menu->SetActive(true);
    // Visibility is worked out during a frame, so each change of state needs a step before it is
    // checked.
    Step();
    EXPECT_FALSE(buttons->activeSelf()) << "settings menu open";
    menu->SetActive(false);
    Step();
    EXPECT_TRUE(buttons->activeSelf()) << "settings menu closed";

    GameManagerMultiplayer::battleEnded = true;
    Step();
    EXPECT_FALSE(buttons->activeSelf()) << "match over";
}

}  // namespace
}  // namespace sf
