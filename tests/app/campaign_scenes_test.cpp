// The scenes around the battles, loaded from their templates: the main menu's buttons, the
// campaign map's stars, locks and zone notice, the hand-over of a chosen location, and the
// outros' fade and chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/campaign_scenes.h"
#include "model/game_model.h"
#include "model/location_mission_registry.h"
#include "platform/core/application.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/notification_ui.h"
#include "support/game_data_fixture.h"
#include "ui/campaign_map.h"
#include "ui/tutorial_controller.h"
#include "visuals/outro_scene.h"

namespace sf {
namespace {

namespace fs = std::filesystem;
using Reg = LocationMissionRegistry;

// Loads the menu, map and outro scenes for real but replaces both battle scenes with loaders that
// create a single object, so a test can check which scene was reached without running a battle.
// Tests write progress through the registry or the game model first and open the scene afterwards,
// because the scene shows the progress it finds on loading. The static helpers then read the
// result back by object name or path.
class CampaignScenesTest : public test::GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        RegisterCampaignScenes();
        // The battle scene itself is not under test here, only that it is the one loaded.
        SceneManager::Register("Game", [] { Object::Create("Battle stand-in"); });
        SceneManager::Register("Multiplayer", [] { Object::Create("Two-player stand-in"); });
    }

    void Open(const char* scene) {
        // The assert leaves Open alone on failure; the calling test continues with whatever scene
        // is active.
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene));
        Step(2);  // Start, then the delayed zone notice
    }
    static std::string Active() { return SceneManager::GetActiveScene().name; }
    static void Complete(const std::vector<std::string>& names) {
        // Init runs even for an empty list, so a case without any victories still gets an
        // initialised registry after its prefs were wiped.
        Reg::Init();
        for (const std::string& n : names) {
            int z = 0, i = 0;
            // FindLocation turns a name such as "1_2" into zone 1, location 2, and an unknown name
            // fails here before anything is marked for it.
            ASSERT_TRUE(Reg::FindLocation(n, z, i)) << n;
            Reg::GetLocationInfo(z, i).SetIsCompleted(true);
        }
    }
    // The upper index is included: Names(0, 4) gives "0_0" to "0_4", which is five locations and
    // so five stars.
    static std::vector<std::string> Names(int zone, int upTo) {
        std::vector<std::string> out;
        for (int i = 0; i <= upTo; ++i)
            out.push_back(std::to_string(zone) + "_" + std::to_string(i));
        return out;
    }
    static Object* Location(const std::string& name) {
        Object* b = Object::Find(name);
        // An object that has the right name but no map button counts as not found.
        return b && b->GetComponent<MapLocationButton>() ? b : nullptr;
    }
    // An object by path: the first name found in the scene, then down through its children
    // (hidden ones too).
    static Object* At(const std::string& path) {
        const size_t slash = path.find('/');
        Object* root = Object::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        Transform* t = root->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
    }
    static std::string TextOf(const std::string& path) {
        Object* o = At(path);
        Text* t = o ? o->GetComponent<Text>() : nullptr;
        // The marker keeps a missing object or component apart from a text that exists but is
        // empty.
        return t ? t->text : "<none>";
    }
    static std::string StarOf(const std::string& location) {
        Object* b = Location(location);
        Text* t = b ? b->transform().Find("Star")->gameObject().GetComponent<Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    // The names of the locations whose buttons take clicks, in map order.
    static std::string OpenLocations() {
        // Names are joined by single spaces with none at the end, so the result can be compared
        // directly with a string such as "0_0 0_1 0_2". The star maximum of a zone doubles as its
        // number of locations.
        std::string out;
        for (int z = 0; z < Reg::kZoneCount; ++z)
            for (int i = 0; i < Reg::GetStarsMax(z); ++i) {
                Object* b = Location(std::to_string(z) + "_" + std::to_string(i));
                // Being interactable is not enough: the buttons of a locked zone sit under a
                // hidden parent, and the hierarchy check leaves them out.
                if (b && b->activeInHierarchy() && b->GetComponent<Button>()->IsInteractable())
                    out += (out.empty() ? "" : " ") + b->name();
            }
        return out;
    }
    static NotificationUI* Notice() { return NotificationUI::Instance.get(); }
    static glm::vec2 CentreOf(Object* o) { return ScreenRectOf(*o).center(); }
};

TEST_F(CampaignScenesTest, MapShowsStarsLocksAndTheZoneNotice) {
    struct Case {
        const char* what;
        std::vector<std::string> completed;
        std::string open;
        std::vector<bool> zoneLocked;
        // The star text has three forms: a filled star for a won location, a hollow one for an
        // open location not yet won, and a number with a star for a locked one. On a fresh install
        // "0_1" shows 1 and a star; after the first victory it turns hollow, while "0_3" still
        // asks for 2.
        std::string zone0Stars, star00, star01, star03;
        std::string notice;  // empty: no notice
    };
    // The cases hold 0, 1 and 5 victories. The fifth star opens the next zone, and the first three
    // locations there become available together.
    const std::vector<Case> cases = {
        {"fresh install",
         {},
         "0_0",
         {false, true, true, true},
         "\u2605 0 / 7",
         "\u2606",
         "1\u2605",
         "2\u2605",
         ""},
        {"first battle won",
         {"0_0"},
         "0_0 0_1 0_2",
         {false, true, true, true},
         "\u2605 1 / 7",
         "\u2605",
         "\u2606",
         "2\u2605",
         ""},
        {"five stars in the first zone",
         Names(0, 4),
         "0_0 0_1 0_2 0_3 0_4 0_5 0_6 1_0 1_1 1_2",
         {false, false, true, true},
         "\u2605 5 / 7",
         "\u2605",
         "\u2605",
         "\u2605",
         "New lands to conquer!\nThe Levant is open."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one set of prefs, so stars and shown-notice flags from the case before
        // must go first. The order matters: wipe, mark the victories, then open the map that
        // displays them.
        PlayerPrefs::DeleteAll();
        Complete(c.completed);
        Open("Map");
        EXPECT_EQ(OpenLocations(), c.open);
        for (int z = 0; z < 4; ++z) {
            const std::string zone = "Zone " + std::to_string(z);
            EXPECT_EQ(At(zone + "/Locked")->activeSelf(), c.zoneLocked[z]) << zone;
            // The lock panel and the buttons exclude each other, so a zone never shows both or
            // neither.
            EXPECT_EQ(At(zone + "/Buttons")->activeSelf(), !c.zoneLocked[z]) << zone;
        }
        EXPECT_EQ(TextOf("Zone 0/Name"), "Northumbria");
        EXPECT_EQ(TextOf("Zone 0/Stars"), c.zone0Stars);
        EXPECT_EQ(TextOf("Zone 2/Stars"), "\u2605 0 / 6");
        EXPECT_EQ(StarOf("0_0"), c.star00);
        EXPECT_EQ(StarOf("0_1"), c.star01);
        EXPECT_EQ(StarOf("0_3"), c.star03);
        EXPECT_EQ(
            Location("0_2")->transform().Find("Mission")->gameObject().GetComponent<Text>()->text,
            "Obliterate the Hosha Kingdom");
        // A locked location is drawn faded. The cases have 0, 1 or 5 victories, so the first two
        // expect 0.55 and the last one 1.0; the exact point where it changes is not tested here.
        EXPECT_FLOAT_EQ(Location("0_6")->GetComponent<CanvasGroup>()->alpha,
                        c.completed.size() >= 4 ? 1.0f : 0.55f);
        // A locked zone says what opens it.
        EXPECT_EQ(TextOf("Zone 3/Locked/Line 2"), "Alpha Centauri");
        EXPECT_EQ(TextOf("Zone 3/Locked/Line 4"), "0 / 5");
        ASSERT_NE(Notice(), nullptr);
        EXPECT_EQ(Notice()->IsUIActive(), !c.notice.empty());
        if (!c.notice.empty()) {
            EXPECT_EQ(Notice()->_text->text, c.notice);
            EXPECT_EQ(Time::timeScale, 0.0f);  // the window holds the game until OK
            // Close the window before leaving the case, or a case added after this one would begin
            // with time still stopped.
            Notice()->OnButtonOk();
        }
    }
}

TEST_F(CampaignScenesTest, EachZoneIsAnnouncedOnceTheFirstTimeTheMapOpensAfterIt) {
    Complete(Names(0, 4));
    Open("Map");
    EXPECT_TRUE(Notice()->IsUIActive());
    // The key ends in the zone index, and the mark is kept in the prefs. That is why the second
    // opening of the map below stays silent although the zone is still open.
    EXPECT_EQ(PlayerPrefs::GetInt("ZONE_UNLOCKED_NOTIFICATION_SHOWED1"), 1);
    Notice()->OnButtonOk();
    Open("Map");
    EXPECT_FALSE(Notice()->IsUIActive());

    // Five stars in zone 1 open zone 2 and nothing beyond it.
    Complete(Names(1, 4));
    Open("Map");
    ASSERT_TRUE(Notice()->IsUIActive());
    EXPECT_EQ(Notice()->_text->text, "New lands to conquer!\nAlpha Centauri is open.");
    // Zone 3 is still locked, so its mark must stay clear; setting it early would swallow the
    // announcement when the zone does open.
    EXPECT_FALSE(Reg::IsZoneUnlockedNotificationShowed(3));
}

TEST_F(CampaignScenesTest, ChoosingALocationHandsItToTheCastleBattle) {
    // Any level other than the zone index would do: choosing zone 0 must leave 15 in place, and a
    // mix-up of the two would show as 0.
    GameModel::SetLevel(15);
    int pressed = 0;
    // The counter separates a refused click, which leaves it at 0, from an accepted one.
    GameModel::OnPressMission.Subscribe([&] { ++pressed; });
    Open("Map");
    Object* arrow = Object::Find("First Mission Arrow");
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->parent(), Location("0_0"));  // it points at the first mission

    // A locked location takes no click.
    Location("0_1")->GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(Active(), "Map");

    Location("0_0")->GetComponent<Button>()->Press();
    // The event and the model's fields are checked before any frame runs: they are set inside the
    // press, and the scene changes in the Step further down. The battle can therefore rely on them
    // when it loads.
    EXPECT_EQ(pressed, 1);
    // This compares addresses: the model must point at the registry's own entry, not at a copy of
    // it.
    EXPECT_EQ(GameModel::LocationInfo, &Reg::GetLocationInfo(0, 0));
    EXPECT_EQ(GameModel::CurrentZoneIndex, 0);
    EXPECT_EQ(GameModel::CurrentLocationIndex, 0);
    EXPECT_EQ(GameModel::EnemyHouseSprite, "Sprites/EnemyBanner0");
    EXPECT_EQ(GameModel::Level(), 15);  // the formation level is not the zone
    EXPECT_TRUE(GameModel::FirstMissionPressed());
    Step();
    EXPECT_EQ(Active(), "Game");

    // Back on the map the arrow stays away for good.
    Open("Map");
    // The location was chosen but never won, so it is the press alone that removes the arrow.
    EXPECT_EQ(Object::Find("First Mission Arrow"), nullptr);
    Object::Find("Menu Button")->GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(CampaignScenesTest, TheArrowIsGoneOnceTheTutorialWasWon) {
    // No location is pressed in this test: a finished tutorial has to count as the first mission
    // having been pressed.
    GameModel::SetTutorialFinished(true);
    Open("Map");
    EXPECT_EQ(Object::Find("First Mission Arrow"), nullptr);
    EXPECT_TRUE(GameModel::FirstMissionPressed());
}

TEST_F(CampaignScenesTest, MainMenuButtons) {
    Open("MainMenu");
    // The lookup is done afresh at each call, since every Open replaces the scene and the buttons
    // in it.
    auto button = [](const char* name) {
        return At(std::string("Canvas/Buttons/") + name)->GetComponent<Button>();
    };

    // "Settings" opens the settings menu over the menu, without the battle's "Map" and
    // "Restart"; the open panel's tab stands out.
    Object* menu = At("Menu Settings/Settings Menu");
    // This pointer is valid only while the menu scene stays loaded; its last use comes before
    // "Campaign" is pressed.
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FALSE(At("Menu Settings/Settings Button")->activeSelf());  // the big button is enough
    button("Settings")->Press();
    Step();
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_FALSE(At("Menu Settings/Settings Menu/Window/Map Button")->activeSelf());
    EXPECT_FALSE(At("Menu Settings/Settings Menu/Window/Game Button")->activeSelf());
    EXPECT_TRUE(At("Menu Settings/Settings Menu/Window/Close Button")->activeSelf());
    // The sprite tells which tab is open: plain for the open one, blue for the other. Pressing
    // "Camera Tab" must swap both, not just light up the new one.
    auto tabSprite = [](const char* tab) {
        return At(std::string("Menu Settings/Settings Menu/Window/") + tab)
            ->GetComponent<Image>()
            ->sprite.path();
    };
    EXPECT_EQ(tabSprite("General Tab"), "Sprites/MenuButton");
    EXPECT_EQ(tabSprite("Camera Tab"), "Sprites/MenuButtonBlue");
    At("Menu Settings/Settings Menu/Window/Camera Tab")->GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(tabSprite("General Tab"), "Sprites/MenuButtonBlue");
    EXPECT_EQ(tabSprite("Camera Tab"), "Sprites/MenuButton");
    At("Menu Settings/Settings Menu/Window/Close Button")->GetComponent<Button>()->Press();
    Step();
    EXPECT_FALSE(menu->activeSelf());

    // The camera drifts over the battle ground.
    const float x0 = Object::Find("Camera Rig")->transform().position().x;
    StepSeconds(3.0f);
    // The absolute distance is taken because the drift may go either way.
    EXPECT_GT(std::abs(Object::Find("Camera Rig")->transform().position().x - x0), 1.0f);

    button("Campaign")->Press();
    Step();
    EXPECT_EQ(Active(), "Map");

    Open("MainMenu");
    button("Two players")->Press();
    Step();
    EXPECT_EQ(Active(), "Multiplayer");

    // "Battle" is the formation battle, even after a campaign location was chosen.
    Reg::Init();
    // Leaves a chosen location behind on purpose. "Battle" has to clear it, because the same
    // "Game" scene serves both modes and a leftover choice would start the castle battle.
    Reg::ChooseLocation(1, 2);
    Open("MainMenu");
    button("Battle")->Press();
    Step();
    EXPECT_EQ(Active(), "Game");
    EXPECT_EQ(GameModel::LocationInfo, nullptr);

    Open("MainMenu");
    button("Quit")->Press();
    // The request is visible straight after the press, with no frame in between.
    EXPECT_TRUE(Application::quitRequested());
}

TEST_F(CampaignScenesTest, TheMenuSunTurnsButStaysAboveTheHorizon) {
    Open("MainMenu");
    Object* sun = Object::Find("Directional Light");
    ASSERT_NE(sun, nullptr);
    const glm::vec3 start = sun->transform().forward();
    float turned = 0.0f;
    for (int i = 0; i < 24; ++i) {  // two game minutes: more than a whole turn
        StepSeconds(5.0f);
        const glm::vec3 f = sun->transform().forward();
        // The light's forward vector has length 1, so y below -0.5 means it points more than 30
        // degrees below the horizontal. It is sampled every 5 seconds for 120 seconds.
        EXPECT_LT(f.y, -0.5f) << "after " << (i + 1) * 5 << " s";
        // Keeps the largest horizontal distance from the starting direction. Comparing just the
        // last sample could miss the motion, as a sun that has come full circle is back where it
        // began.
        turned = std::max(turned, glm::length(glm::vec2(f.x, f.z) - glm::vec2(start.x, start.z)));
    }
    EXPECT_GT(turned, 0.5f);  // it does turn
}

TEST_F(CampaignScenesTest, OutroFadesThenLoadsTheNextScene) {
    struct Case {
        const char* what;
        bool withFade;
        float fadeAt, nextAt;
    };
    // The three cases cover the usual order, an outro that has no fade object to show, and a scene
    // change that falls due before the fade.
    for (Case c : {Case{"defaults", true, 2.5f, 7.0f}, Case{"no fade object", false, 2.5f, 7.0f},
                   Case{"next scene before the fade", true, 3.0f, 1.0f}}) {
        SCOPED_TRACE(c.what);
        // Removes what the case before left behind, above all its "next scene" object, which would
        // fail the first check below.
        World::Reset();
        SceneManager::Register("Next", [] { Object::Create("next scene"); });
        Object* fade = c.withFade ? Object::Create("Fade") : nullptr;
        auto* outro = Object::Create("Outro")->AddComponent<OutroScene>();
        // The fields are filled in after the component is added but before the first Step, so the
        // outro has its times and target when it starts to run.
        outro->_fade = fade;
        outro->_startFadeTime = c.fadeAt;
        outro->_startNextSceneTime = c.nextAt;
        outro->_nextSceneName = "Next";
        // Not to be called once the next scene has loaded, since the fade object belongs to the
        // old one; the checks below stop using it by then.
        auto faded = [&] { return fade && fade->activeSelf(); };
        Step();
        EXPECT_FALSE(faded());
        // Checks fall 0.1 s on either side of the earlier event. With 2.5 and 7.0 nothing has
        // happened at 2.4 s, the fade is up at 2.6 s, and the next scene is there at 7.1 s. With
        // 3.0 and 1.0 the scene must already have changed at 1.1 s.
        const float first = std::min(c.fadeAt, c.nextAt);
        StepSeconds(first - 0.1f);
        EXPECT_EQ(Object::Find("next scene"), nullptr);
        EXPECT_FALSE(faded());
        StepSeconds(0.2f);
        if (c.nextAt > c.fadeAt) {
            EXPECT_EQ(faded(), c.withFade);
            EXPECT_EQ(Object::Find("next scene"), nullptr);
            StepSeconds(c.nextAt - c.fadeAt);
        }
        // The load came first when it was due first: no fade was ever shown in this scene.
        EXPECT_NE(Object::Find("next scene"), nullptr);
    }
}

TEST_F(CampaignScenesTest, TheOutrosLeadBackToTheMainMenu) {
    Open("Outro0");
    Object* fade = At("Canvas/Fade");
    ASSERT_NE(fade, nullptr);
    EXPECT_FALSE(fade->activeSelf());
    StepSeconds(5.5f);
    EXPECT_TRUE(fade->activeSelf());
    // At 5.5 s the fade is partly through. The range proves that it rises gradually: an alpha that
    // jumped to 1 or stayed at 0 would fail.
    EXPECT_GT(fade->GetComponent<CanvasGroup>()->alpha, 0.2f);  // fading in, not yet black
    EXPECT_LT(fade->GetComponent<CanvasGroup>()->alpha, 0.5f);
    // This brings the total to 7.1 s, just past the change to the second outro, which then has 8.1
    // s of its own before the menu.
    StepSeconds(1.6f);
    EXPECT_EQ(Active(), "Outro1");
    StepSeconds(8.1f);
    EXPECT_EQ(Active(), "MainMenu");
}

TEST_F(CampaignScenesTest, TheTutorialTemplateHoldsEveryPieceAndStartsHidden) {
    Object* proto = Resources::Load("Game/Tutorial");
    ASSERT_NE(proto, nullptr);
    // The checks run on a copy made from the template, with no battle scene loaded around it.
    auto* t = Instantiate(proto)->GetComponent<TutorialController>();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->_tutorialText);
    for (const Ref<Object>* o :
         {&t->_castleIcons, &t->_tutorialTextPanel, &t->_arrowGoldMiner, &t->_arrowSoldier,
          &t->_arrowSwipeR, &t->_arrowSwipeL, &t->_arrowAttack}) {
        ASSERT_TRUE(*o);
        // The first pass runs the controller's first frame, so being hidden is checked after it
        // has started, and the later pieces are checked after a few more frames.
        Step();
        EXPECT_FALSE((*o)->activeSelf()) << (*o)->name();
    }
}

}  // namespace
}  // namespace sf
