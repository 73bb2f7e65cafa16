// The two-player scene's connection overlay: a port typed into its field and the Host button
// start hosting there; what the field cannot hold is not typed. The scene's settings menu
// pauses nothing, and its restart leaves the match for the overlay. The match's interface
// shows only while a match is on screen, and the touch controls only on touch screens.
#include <unistd.h>

#include "app/scenes.h"
#include "battle/castle.h"
#include "battle/mobile.h"
#include "multiplayer/game_manager_multiplayer.h"
#include "multiplayer/mobile_multiplayer.h"
#include "multiplayer/network_manager.h"
#include "multiplayer/scene_lookup.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/input/scripted_input.h"
#include "platform/net/network_layer.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "settings/settings.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

class ConnectionOverlayTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterScenes();
        Input::SetSource(&input_);
        EventSystem::SetPointerSource(&PointerStateFromInput);
        OpenScene();
    }
    // The scene with its overlay's port moved off the game's default one, which a match
    // played on this machine at the same time may hold.
    void OpenScene() {
        ASSERT_TRUE(SceneManager::LoadSceneNow("Multiplayer"));
        ASSERT_TRUE(NetworkManager::Instance);
        NetworkManager::Instance->networkPort = port_;
        Step(2);
    }
    void TearDown() override {
        NetworkLayer::Get().Stop();
        Input::SetSource(nullptr);
        EventSystem::SetPointerSource(nullptr);
        GameTest::TearDown();
    }
    void Click(const char* name) {
        Object* o = Object::Find(name);
        ASSERT_NE(o, nullptr) << name;
        input_.MoveMouse(ScreenRectOf(*o).center()).Click(0);
        Step(3);
    }
    void Type(const std::string& keys) {
        for (char c : keys) {
            input_.TapKey(std::string(1, c));
            Step(2);
        }
    }
    static std::string FieldText(const char* name) {
        return Object::Find(name)->GetComponentInChildren<Text>(true)->text;
    }
    ScriptedInput input_;
    const int port_ = 20000 + static_cast<int>(::getpid() % 20000);
};

TEST_F(ConnectionOverlayTest, ATypedPortAndTheHostButtonStartHostingThere) {
    EXPECT_EQ(FieldText("Port field"), "Port: " + std::to_string(port_));
    EXPECT_EQ(FieldText("Waiting"), "HOST A MATCH OR JOIN ONE");
    Click("Port field");
    for (size_t i = 0; i < std::to_string(port_).size(); ++i) {
        input_.TapKey("backspace");
        Step(2);
    }
    Type("4x7a9.31");  // letters and points are not part of a port
    EXPECT_EQ(FieldText("Port field"), "Port: 47931_");
    Click("Host button");
    auto& net = NetworkLayer::Get();
    EXPECT_EQ(net.state(), NetworkLayer::State::Hosting);
    EXPECT_EQ(net.port(), 47931);
    EXPECT_NE(FieldText("Network status").find("hosting on port 47931"), std::string::npos);
    EXPECT_EQ(FieldText("Waiting"), "WAITING FOR THE OTHER PLAYER");
}

TEST_F(ConnectionOverlayTest, ThePortTheCommandLineHostsOnIsThePortTheOverlayShows) {
    NetworkManager::AutoStart start;
    start.host = true;
    start.port = static_cast<uint16_t>(port_ + 1);
    NetworkManager::autoStart = start;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Multiplayer"));
    Step(2);
    ASSERT_EQ(NetworkLayer::Get().state(), NetworkLayer::State::Hosting);
    EXPECT_EQ(NetworkLayer::Get().port(), port_ + 1);
    EXPECT_EQ(FieldText("Port field"), "Port: " + std::to_string(port_ + 1));
}

TEST_F(ConnectionOverlayTest, AnAddressIsTypedAndAPortOutOfRangeIsRefusedWithAReason) {
    Click("Address field");
    for (int i = 0; i < 9; ++i) {
        input_.TapKey("backspace");
        Step(2);
    }
    Type("localhost");
    EXPECT_EQ(FieldText("Address field"), "Address: localhost_");
    input_.TapKey("tab");
    Step(2);
    Type("99");  // 777799
    Click("Join button");
    EXPECT_EQ(NetworkLayer::Get().state(), NetworkLayer::State::Offline);
    EXPECT_EQ(FieldText("Network status"), "the port must be a number from 1 to 65535");
}

TEST_F(ConnectionOverlayTest, TheSettingsMenuPausesNothingAndItsRestartLeavesTheMatch) {
    Time::timeScale = 0.5f;  // as if running: the menu must leave the match's clock alone
    Click("Settings Button");
    ASSERT_TRUE(Settings::settingsMenuStatic && Settings::settingsMenuStatic->activeSelf());
    Step(3);
    EXPECT_EQ(Time::timeScale, 0.5f);
    input_.TapKey("escape");
    Step(2);
    ASSERT_FALSE(Settings::settingsMenuStatic->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.5f);

    Click("Host button");
    ASSERT_EQ(NetworkLayer::Get().state(), NetworkLayer::State::Hosting);
    Click("Settings Button");
    EXPECT_EQ(FieldText("Game Button"), "Leave") << "one side cannot restart a shared match";
    Click("Game Button");
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Multiplayer");
    EXPECT_EQ(NetworkLayer::Get().state(), NetworkLayer::State::Offline);
    Object* overlay = Object::Find("Network overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->activeInHierarchy());
    EXPECT_FALSE(Settings::settingsMenuStatic->activeSelf()) << "the menu starts closed again";
}

TEST_F(ConnectionOverlayTest, TheResultScreensMenuButtonLeavesTheMatchForTheOverlay) {
    Click("Host button");
    ASSERT_EQ(NetworkLayer::Get().state(), NetworkLayer::State::Hosting);
    Object* result = nullptr;
    for (Object* o : World::Objects())
        if (o->name() == "Battle result") result = o;
    ASSERT_NE(result, nullptr);
    result->SetActive(true);  // as at the end of a match
    result->GetComponent<CanvasGroup>()->alpha = 1.0f;
    Step();
    Click("Back to menu");
    EXPECT_EQ(NetworkLayer::Get().state(), NetworkLayer::State::Offline);
    Object* overlay = Object::Find("Network overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->activeInHierarchy());
    EXPECT_EQ(Object::Find("Back to menu"), nullptr) << "the result screen starts hidden again";
}

TEST_F(ConnectionOverlayTest, TheOverlayComesBackWithTheReasonWhenTheOtherSideGoes) {
    Click("Host button");
    NetworkManager::ShowOverlay(false);  // as when the match starts
    ASSERT_EQ(Object::Find("Network overlay"), nullptr);
    ASSERT_TRUE(NetworkLayer::Get().onPeerLeft);
    NetworkLayer::Get().onPeerLeft("the other player left the match");
    Step();
    Object* overlay = Object::Find("Network overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(FieldText("Network status"), "the other player left the match");
}

// How visible an interface object is, with the groups above it (0: not drawn).
float Shown(const char* name) {
    for (Object* o : World::Objects())
        if (o->name() == name) return o->activeInHierarchy() ? GroupState::At(*o).alpha : 0.0f;
    return -1.0f;
}

// The second player's object arriving, as the networking layer makes it: a match manager
// and a castle still standing (a player without one would have lost at once).
Object* SecondPlayerJoins() {
    Object* p = Object::Create("Player 2");
    p->transform().SetPosition({70, 0, 0});
    Object* castle = Object::Create("1");
    castle->transform().SetParent(&p->transform());
    castle->AddComponent<Castle>()->lives = 600;
    p->AddComponent<GameManagerMultiplayer>();
    return p;
}

TEST_F(ConnectionOverlayTest, TheMatchInterfaceShowsOnlyWhileAMatchIsOnScreen) {
    const char* parts[] = {"Gold text", "Bomb button", "Left castle strength bar",
                           "Unit deploy warning 1", "Unit deploy warning 2", "gold warning"};
    for (const char* part : parts) EXPECT_EQ(Shown(part), 0.0f) << part << ", before hosting";
    Click("Host button");
    Step(3);
    for (const char* part : parts) EXPECT_EQ(Shown(part), 0.0f) << part << ", waiting alone";
    EXPECT_FALSE(GroupState::At(*FindEvenHidden("Bomb button")).blocksRaycasts)
        << "a hidden button must not take the overlay's clicks";

    Object* other = SecondPlayerJoins();
    Step(3);
    EXPECT_EQ(Object::Find("Network overlay"), nullptr);
    EXPECT_EQ(Shown("Gold text"), 1.0f);
    EXPECT_EQ(Shown("Bomb button"), 1.0f);
    EXPECT_EQ(Shown("Unit deploy warning 1"), 0.0f) << "the warnings wait for a wrong tap";

    World::Destroy(other);  // the other player leaves; the overlay comes back with the reason
    NetworkLayer::Get().onPeerLeft("the other player left the match");
    Step(2);
    EXPECT_EQ(Shown("Gold text"), 0.0f) << "the last match's numbers stay out of sight";
}

TEST_F(ConnectionOverlayTest, TouchControlsComeWithTouchScreensOnlyAndWaitForBothPlayers) {
    EXPECT_EQ(Object::Find("Mobile multiplayer"), nullptr) << "a plain desktop plays by mouse";

    Mobile::touchUI = true;
    OpenScene();
    ASSERT_NE(Object::Find("Mobile multiplayer"), nullptr);
    Click("Host button");
    EXPECT_EQ(Shown("Deploy units button"), 0.0f) << "alone: no controls";
    SecondPlayerJoins();
    Step(3);
    EXPECT_EQ(Shown("Deploy units button"), 1.0f);
    EXPECT_EQ(Shown("Left Button"), 1.0f);
    Click("Deploy units button");
    EXPECT_TRUE(MobileMultiplayer::deployMode);
    EXPECT_FALSE(MobileMultiplayer::camEnabled) << "taps deploy now instead of turning the camera";
    Click("Deploy units button");
    EXPECT_FALSE(MobileMultiplayer::deployMode);
    EXPECT_TRUE(MobileMultiplayer::camEnabled);
}

}  // namespace
}  // namespace sf
