// The settings menu over its own template: what the start loads and writes, what a control
// change puts into effect and stores, the reset, the pause, and leaving the battle.
#include "settings/settings.h"

#include <filesystem>
#include <string>

#include "camera/cam_controller.h"
#include "camera/inertia.h"
#include "platform/audio/audio_listener.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/input/scripted_input.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// The template's own slider defaults.
constexpr float kBrightness = 0.45f, kVolume = 1.0f, kShadowDistance = 100.0f, kMove = 30.0f,
                kZoom = 1200.0f, kLook = 120.0f, kClamp = 80.0f;

// Each test keeps its preferences in a folder named after it and feeds keys through the scripted
// input. World::Reset drops the scene but leaves the preferences, so calling it and then Open
// again plays the part of a later battle.
class SettingsTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("sf-settings-" +
                std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Also removed up front, so that a folder left by an aborted run cannot supply stored
        // values.
        fs::remove_all(dir_);
        PlayerPrefs::Open(dir_.string());
        Input::SetSource(&in);
    }
    void TearDown() override {
        // The source is a member of this fixture, so Input has to let go of it before the fixture
        // is destroyed.
        Input::SetSource(nullptr);
        PlayerPrefs::Close();
        fs::remove_all(dir_);
        GameTest::TearDown();
    }
    // The menu's template and a swipe camera, started.
    Settings* Open() {
        Object* rig = Object::Create("rig");
        inertia = Object::Create("camera", rig)->AddComponent<Inertia>();
        // The references are filled in before the Step below, which is when the component starts.
        inertia->refObject = rig;
        inertia->_minXPos = Object::Create("min");
        inertia->_maxXPos = Object::Create("max");
        Object* proto = Resources::Load("UI/SettingsMenu");
        EXPECT_NE(proto, nullptr);
        settings = Instantiate(proto)->GetComponent<Settings>();
        // This step runs the start that loads or resets the settings, so a test has to store its
        // values before it calls Open.
        Step();
        return settings;
    }
    // Drags across a widget from its left edge to `share` of its width and lets go.
    void Drag(Component& widget, float share, bool release = true) {
        const Rect r = ScreenRectOf(widget.gameObject());
        // The press lands one pixel inside the left edge so that it hits the widget. For a widget
        // 200 wide at x = 100, a share of 0.25 ends the drag at x = 150.
        const glm::vec2 from{r.x + 1.0f, r.center().y}, to{r.x + r.width * share, r.center().y};
        // The three flags stand for pressed now, held and released now: the press sets the first
        // two, the move only the second, letting go only the third.
        EventSystem::Feed({from, true, true, false});
        EventSystem::Feed({to, false, true, false});
        // Without the release the pointer stays down, and the caller has to feed the release
        // itself.
        if (release) EventSystem::Feed({to, false, false, true});
    }

    fs::path dir_;
    ScriptedInput in;
    Inertia* inertia = nullptr;
    Settings* settings = nullptr;
};

TEST_F(SettingsTest, AnEmptyStoreGetsTheScenesDefaultsAndTheStartLoadsThemBack) {
    // A stored camera speed of 0 counts as nothing stored: the reset runs again.
    for (const bool zeroSpeed : {false, true}) {
        World::Reset();
        PlayerPrefs::DeleteAll();
        // A key the settings do not own, to show that the reset leaves it alone.
        PlayerPrefs::SetInt("LEVEL", 7);
        if (zeroSpeed) {
            PlayerPrefs::SetFloat("camMoveSpeed", 0.0f);
            // With the speed at 0 this volume must not survive: the table below expects the
            // default of 1.
            PlayerPrefs::SetFloat("volume", 0.1f);
        }
        Open();
        // The flag tells which getter fits the key: shadowDistance is stored as an int although
        // its slider holds a float. AntiAliasing stores the sample count itself, while
        // shadowCascades stores the entry of its dropdown, so 1 means two cascades.
        const struct {
            const char* key;
            bool isFloat;
            float stored;
        } written[] = {
            {"QualityLevel", false, 3},
            {"AntiAliasing", false, 2},
            {"Vsync", false, 1},
            {"textureQuality", false, 0},
            {"ambientLight", true, kBrightness},
            {"volume", true, kVolume},
            {"shadowDistance", false, kShadowDistance},
            {"shadowCascades", false, 1},
            {"camMoveSpeed", true, kMove},
            {"camZoomSpeed", true, kZoom},
            {"camMouseSensitivity", true, kLook},
            {"camClampAngle", true, kClamp},
            {"blendWeights", false, 1},
            {"anisotropicFiltering", false, 1},
            {"shadowProjection", false, 1},
        };
        for (const auto& w : written) {
            ASSERT_TRUE(PlayerPrefs::HasKey(w.key)) << w.key;
            const float got = w.isFloat ? PlayerPrefs::GetFloat(w.key)
                                        : static_cast<float>(PlayerPrefs::GetInt(w.key));
            EXPECT_FLOAT_EQ(got, w.stored) << w.key << (zeroSpeed ? " (speed 0)" : "");
        }
        EXPECT_EQ(PlayerPrefs::GetInt("LEVEL"), 7);  // other Parts' keys stay
        EXPECT_FLOAT_EQ(CamController::movespeed, kMove);
        EXPECT_FLOAT_EQ(CamController::clampAngle, kClamp);
        // From here on the checks are on the live values: the reset must also put into effect what
        // it has written.
        EXPECT_FLOAT_EQ(AudioListener::volume, kVolume);
        EXPECT_EQ(RenderSettings::ambientLight, Color(kBrightness, kBrightness, kBrightness, 1));
        EXPECT_FALSE(Settings::settingsMenuStatic->activeSelf());
    }
}

TEST_F(SettingsTest, StoredSettingsAreInEffectAndOnTheirControlsFromTheStart) {
    PlayerPrefs::SetInt("QualityLevel", 1);
    PlayerPrefs::SetInt("AntiAliasing", 8);
    PlayerPrefs::SetInt("Vsync", 0);
    PlayerPrefs::SetInt("textureQuality", 2);
    PlayerPrefs::SetFloat("ambientLight", 0.2f);
    PlayerPrefs::SetFloat("volume", 0.3f);
    PlayerPrefs::SetInt("shadowDistance", 90);
    PlayerPrefs::SetInt("shadowCascades", 2);  // four cascades
    // A speed other than 0 marks the store as filled, so the start loads these values instead of
    // resetting them.
    PlayerPrefs::SetFloat("camMoveSpeed", 12.0f);
    PlayerPrefs::SetFloat("camZoomSpeed", 7.0f);
    PlayerPrefs::SetFloat("camMouseSensitivity", 44.0f);
    PlayerPrefs::SetFloat("camClampAngle", 25.0f);
    PlayerPrefs::SetInt("blendWeights", 2);
    PlayerPrefs::SetInt("anisotropicFiltering", 0);
    PlayerPrefs::SetInt("shadowProjection", 0);
    Open();
    using Q = QualitySettings;
    EXPECT_EQ(Q::GetQualityLevel(), 1);
    EXPECT_EQ(Q::antiAliasing, 8);
    EXPECT_EQ(Q::vSyncCount, 0);
    EXPECT_EQ(Q::masterTextureLimit, 2);
    EXPECT_EQ(RenderSettings::ambientLight, Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.3f);
    EXPECT_FLOAT_EQ(Q::shadowDistance, 90.0f);
    EXPECT_EQ(Q::shadowCascades, 4);
    // The stored number is the dropdown entry, not a bone count: entry 2 is four bones.
    EXPECT_EQ(Q::skinWeights, SkinWeights::FourBones);
    EXPECT_EQ(Q::anisotropicFiltering, AnisotropicFiltering::Disable);
    EXPECT_EQ(Q::shadowProjection, ShadowProjection::CloseFit);
    EXPECT_FLOAT_EQ(CamController::movespeed, 12.0f);
    EXPECT_FLOAT_EQ(CamController::zoomSpeed, 7.0f);
    EXPECT_FLOAT_EQ(CamController::mouseSensitivity, 44.0f);
    EXPECT_FLOAT_EQ(CamController::clampAngle, 25.0f);
    // The controls show the same.
    EXPECT_EQ(settings->qualityDropdown->value(), 1);
    // The dropdown holds an entry, not the stored sample count: 8 samples are entry 3.
    EXPECT_EQ(settings->antiAliasingDropdown->value(), 3);
    EXPECT_EQ(settings->shadowCascadesDropdown->value(), 2);
    EXPECT_EQ(settings->shadowProjectionDropdown->value(), 0);
    EXPECT_FLOAT_EQ(settings->volumeSlider->value(), 0.3f);
    EXPECT_FLOAT_EQ(settings->shadowDistanceSlider->value(), 90.0f);
    EXPECT_FLOAT_EQ(settings->camClampAngleSlider->value(), 25.0f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.3f);  // the start wrote nothing over it
}

TEST_F(SettingsTest, ValuesNoControlOffersLeaveTheRendererAsItWas) {
    // A valid speed keeps the start from resetting, which would replace the odd values below
    // before they were ever tried.
    PlayerPrefs::SetFloat("camMoveSpeed", 10.0f);
    PlayerPrefs::SetInt("QualityLevel", 9);
    PlayerPrefs::SetInt("AntiAliasing", 3);
    PlayerPrefs::SetInt("shadowProjection", 5);
    PlayerPrefs::SetInt("blendWeights", -1);
    Open();
    // Level 9 has no preset, so the default level stays and with it the 2 samples, stable fit and
    // two bones checked below.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    EXPECT_EQ(QualitySettings::antiAliasing, 2);
    EXPECT_EQ(QualitySettings::shadowProjection, ShadowProjection::StableFit);
    EXPECT_EQ(QualitySettings::skinWeights, SkinWeights::TwoBones);
    // The message after << is evaluated only when the check fails, so lines[0] is not read while
    // the log is empty.
    EXPECT_TRUE(log->lines.empty()) << log->lines[0].text;
}

TEST_F(SettingsTest, ASliderActsWhileDraggedAndIsStoredWhenLetGo) {
    Open();
    // The menu and its music panel are opened first, so that the drag has a visible slider to land
    // on.
    settings->openSettingsMenu();
    settings->MusicPanelActive();
    Step();
    Slider* volume = settings->volumeSlider.get();
    Drag(*volume, 0.25f, false);
    // Only near, because 0.25 is a share of the widget's width; the exact check further down
    // compares with the slider's own value.
    EXPECT_NEAR(AudioListener::volume, 0.25f, 0.03f);  // heard at once
    // Still the default that the reset wrote during Open: dragging alone stores nothing.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 1.0f);
    EventSystem::Feed({{0, 0}, false, false, true});  // let go anywhere
    EXPECT_NEAR(PlayerPrefs::GetFloat("volume"), 0.25f, 0.03f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), volume->value());

    // Kept for the next battle: a new start reads it back.
    World::Reset();
    // Set away from the stored value, so that the last check passes only if the new start really
    // loads it.
    AudioListener::volume = 1.0f;
    Open();
    EXPECT_FLOAT_EQ(AudioListener::volume, PlayerPrefs::GetFloat("volume"));
}

TEST_F(SettingsTest, ADropDownChoiceIsAppliedAndStoredAndALevelBringsItsPreset) {
    Open();
    // SetValue acts like a choice by the player: it applies and stores the setting, with no
    // separate call to ChangeSetting.
    settings->antiAliasingDropdown->SetValue(0);
    EXPECT_EQ(QualitySettings::antiAliasing, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("AntiAliasing"), 0);

    // Moves the slider off the preset without applying or storing anything, so the check on its
    // value below proves that choosing a level moved it back.
    settings->shadowDistanceSlider->SetValueWithoutNotify(5.0f);
    settings->qualityDropdown->SetValue(5);  // "Ultra"
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), 5);
    const QualityLevel& ultra = kQualityLevels[5];
    EXPECT_EQ(PlayerPrefs::GetInt("AntiAliasing"), ultra.antiAliasing);
    // The distance is stored as a whole number, so the preset's float is cut the same way before
    // comparing.
    EXPECT_EQ(PlayerPrefs::GetInt("shadowDistance"), static_cast<int>(ultra.shadowDistance));
    // Halving turns a cascade count into its dropdown entry: 4 becomes 2, 2 becomes 1, and 1
    // becomes 0 by integer division.
    EXPECT_EQ(PlayerPrefs::GetInt("shadowCascades"), ultra.shadowCascades / 2);
    EXPECT_EQ(settings->antiAliasingDropdown->value(), 3);
    EXPECT_FLOAT_EQ(settings->shadowDistanceSlider->value(), ultra.shadowDistance);

    settings->ChangeSetting("nonsense");
    // An ASSERT, because the next line reads lines[0] and needs it to exist. It also shows that
    // the changes above logged nothing.
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].text, "Settings: no setting 'nonsense'");
}

TEST_F(SettingsTest, TheResetButtonBringsBackTheScenesDefaultsAndKeepsOtherKeys) {
    PlayerPrefs::SetInt("LEVEL", 4);
    PlayerPrefs::SetInt("TUTORIAL_FINISHED", 1);
    // Not 0, so Open loads these values and leaves the reset to the button.
    PlayerPrefs::SetFloat("camMoveSpeed", 90.0f);
    PlayerPrefs::SetFloat("volume", 0.1f);
    PlayerPrefs::SetInt("QualityLevel", 0);
    Open();
    // Makes sure the stored speed was in effect first; otherwise the checks below could pass
    // without the button doing anything.
    ASSERT_FLOAT_EQ(CamController::movespeed, 90.0f);
    settings->ButtonResetSettings();
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("camMoveSpeed"), kMove);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), kVolume);
    EXPECT_EQ(PlayerPrefs::GetInt("QualityLevel"), QualitySettings::kDefaultLevel);
    // The reset has to reach three places: the store checked above, the live values here and the
    // controls below.
    EXPECT_FLOAT_EQ(CamController::movespeed, kMove);
    EXPECT_FLOAT_EQ(AudioListener::volume, kVolume);
    EXPECT_FLOAT_EQ(settings->camMoveSpeedSlider->value(), kMove);
    EXPECT_EQ(PlayerPrefs::GetInt("LEVEL"), 4);
    EXPECT_EQ(PlayerPrefs::GetInt("TUTORIAL_FINISHED"), 1);
}

// Closing must bring back what was there before opening, not fixed values: a battle that was
// already paused stays at time scale 0 with its swipe off. A two-player battle is not frozen at
// all.
TEST_F(SettingsTest, TheMenuFreezesTheBattleAndTheSwipeUntilItClosesAgain) {
    const struct {
        const char* what;
        bool multiplayer;
        float timeScale;  // before opening
        // Whether the camera's Inertia is enabled before the menu opens.
        bool swipe;
        float frozen;  // while open
    } cases[] = {
        {"fighting", false, 1.0f, true, 0.0f},
        {"already paused", false, 0.0f, false, 0.0f},
        {"two-player", true, 1.0f, true, 1.0f},
    };
    for (const auto& c : cases) {
        // A new world for each case, so that no menu or camera of the previous case is still
        // around to answer the key.
        World::Reset();
        Open();
        settings->multiplayer = c.multiplayer;
        Time::timeScale = c.timeScale;
        inertia->SetEnabled(c.swipe);
        in.TapKey("escape");
        Step();
        EXPECT_TRUE(Settings::settingsMenuStatic->activeSelf()) << c.what;
        EXPECT_EQ(Time::timeScale, c.frozen) << c.what;
        // While the menu is open only the two-player case keeps its swipe: the first case has it
        // switched off, and in the second it was off already.
        EXPECT_EQ(inertia->enabled(), c.multiplayer && c.swipe) << c.what;
        // Frames pass between the taps, so closing has to bring back a state from several frames
        // earlier.
        Step(3);
        in.TapKey("escape");
        Step();
        EXPECT_FALSE(Settings::settingsMenuStatic->activeSelf()) << c.what;
        EXPECT_EQ(Time::timeScale, c.timeScale) << c.what;
        EXPECT_EQ(inertia->enabled(), c.swipe) << c.what;
    }
}

TEST_F(SettingsTest, LeavingShowsTheGreyOverlayAndAMissingSceneKeepsTheBattle) {
    int maps = 0, games = 0;
    // Registered only to be counted: with "Map" missing, the button must not load this scene
    // instead.
    SceneManager::Register("Game", [&] { ++games; });
    Open();
    settings->openSettingsMenu();
    settings->ButtonBackToMap();  // no "Map" in this run
    // The overlay must not stay up when no scene is coming, or it would cover the battle that goes
    // on.
    EXPECT_FALSE(settings->_greyLoading->activeSelf());
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].text, "Settings: there is no scene 'Map' to load");
    // A requested scene is loaded during the next step, so this gives a load queued by mistake the
    // chance to show up in the count.
    Step();
    EXPECT_EQ(games, 0);

    SceneManager::Register("Map", [&] { ++maps; });
    settings->ButtonBackToMap();
    // Checked before the Step below, because that step replaces the scene the overlay belongs to.
    EXPECT_TRUE(settings->_greyLoading->activeSelf());
    EXPECT_EQ(Time::timeScale, 0.0f);  // the next scene sets its own
    Step();
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Map");
}

TEST_F(SettingsTest, ItsButtonsOpenTheMenuSwitchPanelsAndCloseIt) {
    Open();
    // A failed ASSERT leaves only this lambda, not the test, and needs it to return void.
    const auto click = [](const char* name) {
        Object* o = Object::Find(name);
        ASSERT_NE(o, nullptr) << name;
        const glm::vec2 at = ScreenRectOf(*o).center();
        // Press and release at the same point, with no move between them, make a click rather than
        // a drag.
        EventSystem::Feed({at, true, true, false});
        EventSystem::Feed({at, false, false, true});
    };
    click("Settings Button");
    ASSERT_TRUE(settings->isOpen());
    EXPECT_EQ(Time::timeScale, 0.0f);
    // Pointers to members let the loop below look at all four panels after each click. General
    // comes last, so its click too has another panel to switch away from.
    const struct {
        const char* tab;
        Ref<Object> Settings::*panel;
    } tabs[] = {{"Camera Tab", &Settings::cameraPanel},
                {"Music Tab", &Settings::musicPanel},
                {"Lighting Tab", &Settings::lightingPanel},
                {"General Tab", &Settings::generalPanel}};
    for (const auto& t : tabs) {
        click(t.tab);
        // Checks the hidden panels as well as the shown one: after each click exactly one of the
        // four may be active.
        for (const auto& other : tabs)
            EXPECT_EQ((settings->*other.panel)->activeSelf(), other.panel == t.panel)
                << t.tab << " shows " << (settings->*other.panel)->name();
    }
    click("Close Button");
    EXPECT_FALSE(settings->isOpen());
    // Closing with the button lets time run again, just as closing with the key does.
    EXPECT_EQ(Time::timeScale, 1.0f);
}

}  // namespace
}  // namespace sf
