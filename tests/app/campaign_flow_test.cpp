// A new player's way into the campaign, in the real scenes: the main menu, the map, the first
// location with its tutorial followed step by step, the victory, and the map again with the
// first star and the next two locations open.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scenes.h"
#include "battle/character_manager.h"
#include "battle/manager.h"
#include "camera/inertia.h"
#include "model/game_model.h"
#include "model/location_mission_registry.h"
#include "platform/core/application.h"
#include "platform/core/prefs.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform.h"
#include "support/game_data_fixture.h"
#include "ui/campaign_map.h"
#include "ui/tutorial_controller.h"
#include "ui/unit_actions_buttons.h"

namespace sf {
namespace {

namespace fs = std::filesystem;
using Reg = LocationMissionRegistry;

// Runs the game against scripted input: SetUp makes the fixture's own input source the one the
// scenes read and registers the real scenes, and the helpers then act as the player would, by
// pressing buttons, swiping and training troops. The single test is one long playthrough, so its
// steps cannot be reordered: the map needs the menu, the battle needs the map, and the last checks
// need the victory.
class CampaignFlowTest : public test::GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        Input::SetSource(&in);
        RegisterScenes();
    }
    void TearDown() override {
        // Detach the source before the fixture goes: Input was given the address of a member,
        // which dies with this object.
        Input::SetSource(nullptr);
        GameDataTest::TearDown();
    }

    static std::string Active() { return SceneManager::GetActiveScene().name; }
    // Presses a button found by name, then runs the frame that loads what it asked for.
    bool Press(const std::string& name) {
        Object* o = Object::Find(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        // A missing, locked or hidden button gives false instead of a press, so a caller's
        // ASSERT_TRUE stops at the step a player could not have taken. A non-null b implies a
        // non-null o, which makes the last test valid.
        if (!b || !b->IsInteractable() || !o->activeInHierarchy()) return false;
        b->Press();
        Step(2);
        return true;
    }
    // The castle icons and their names stay on the screen and clear of the corner buttons.
    static void ExpectCastleIconsInTheClear() {
        // The comparisons are strict, so rectangles that merely share an edge do not overlap: an
        // icon ending at x = 100 beside a button starting at x = 100 passes.
        auto overlap = [](const Rect& a, const Rect& b) {
            return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
                   b.yMin() < a.yMax();
        };
        const Rect screen{0.0f, 0.0f, float(Screen::width), float(Screen::height)};
        for (const char* icon : {"Player Castle Icon", "Enemy Castle Icon"}) {
            SCOPED_TRACE(icon);
            Object* o = Object::Find(icon);
            // A failed ASSERT here leaves just this helper, and the test itself carries on after
            // the call.
            ASSERT_NE(o, nullptr);
            Transform* label = o->transform().Find("Label");
            ASSERT_NE(label, nullptr);
            for (const Rect& r : {ScreenRectOf(*o), ScreenRectOf(label->gameObject())}) {
                // With two opposite corners inside the screen, the whole upright rectangle is
                // inside.
                EXPECT_TRUE(screen.Contains(r.min()) && screen.Contains(r.min() + r.size()));
                for (const char* button : {"Settings Button", "Banner"}) {
                    Object* b = Object::Find(button);
                    ASSERT_NE(b, nullptr) << button;
                    EXPECT_FALSE(overlap(r, ScreenRectOf(*b))) << button;
                }
            }
        }
    }
    static TutorialController* Tutorial() { return World::FindObjectOfType<TutorialController>(); }
    std::string TutorialLine() {
        TutorialController* t = Tutorial();
        // A missing controller and a hidden panel both read as an empty line, so comparing with ""
        // does not tell them apart.
        return t && t->_tutorialTextPanel->activeInHierarchy() ? t->_tutorialText->text : "";
    }
    bool SwipeTo(bool enemyCastle) {
        // Without a camera this stays false, and the loop below gives up after its 60 swipes.
        auto near = [&] {
            const Inertia* camera = Inertia::Instance.get();
            return camera && (enemyCastle ? camera->CameraNearEnemyCastle()
                                          : camera->CameraNearPlayerCastle());
        };
        const glm::vec2 right(900, 360), left(300, 360);
        for (int i = 0; i < 60 && !near(); ++i) {
            // Going to the enemy castle drags from x = 900 to x = 300, and coming back drags the
            // other way. The queue is played out before the camera is asked again, so swipes never
            // pile up.
            in.Swipe(0, enemyCastle ? right : left, enemyCastle ? left : right, 12);
            while (in.queuedFrames() > 0) Step();
        }
        // The camera may still be gliding after the last swipe, so it gets 30 frames and is then
        // asked once more; one that slid out of range counts as a failure.
        Step(30);
        return near();
    }
    bool PressTroop(int index) {
        CharacterManager* producer = CharacterManager::Instance.get();
        Button* b =
            producer ? producer->troops.at(static_cast<size_t>(index)).button.get() : nullptr;
        // Unlike Press, this neither looks at IsInteractable nor runs a frame. True means the
        // click was delivered, not that a unit was queued, and the caller has to step.
        if (!b || !b->gameObject().activeInHierarchy()) return false;
        b->Press();
        return true;
    }

    ScriptedInput in;
};

TEST_F(CampaignFlowTest, MenuMapTutorialVictoryAndBackToTheMap) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
    Step(2);
    ASSERT_TRUE(Press("Campaign"));
    ASSERT_EQ(Active(), "Map");
    ASSERT_NE(Object::Find("First Mission Arrow"), nullptr);
    ASSERT_TRUE(Press("0_0"));
    ASSERT_EQ(Active(), "Game");
    ASSERT_NE(Manager::Instance.get(), nullptr) << "the battle scene is in castle mode";

    // The tutorial, as the player follows it.
    StepSeconds(1.6f);
    EXPECT_EQ(TutorialLine(), "Swipe!");
    ExpectCastleIconsInTheClear();
    ASSERT_TRUE(SwipeTo(true));
    ExpectCastleIconsInTheClear();
    // Once the enemy castle has been reached, the arrow for the way back must be showing.
    EXPECT_TRUE(Tutorial()->_arrowSwipeL->activeSelf());
    ASSERT_TRUE(SwipeTo(false));
    StepSeconds(1.1f);
    EXPECT_EQ(TutorialLine(), "Train 2 Gold Miners");
    // Index 0 is the miner and index 1 the soldier. Both clicks land in the same frame, and the
    // tutorial must still count two.
    ASSERT_TRUE(PressTroop(0));
    ASSERT_TRUE(PressTroop(0));
    Step();
    StepSeconds(1.1f);
    EXPECT_EQ(TutorialLine(), "Train 3 Soldiers");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(PressTroop(1));
    Step();
    EXPECT_EQ(TutorialLine(), "");
    StepSeconds(27.1f);
    TutorialController* t = Tutorial();
    ASSERT_TRUE(t->_arrowAttack->activeInHierarchy());
    auto* actions = World::FindObjectOfType<UnitActionsButtons>();
    ASSERT_NE(actions, nullptr);
    // No frame runs between the press and the check, so the arrow has to vanish within the press
    // itself.
    actions->_buttonAttack->Press();
    EXPECT_FALSE(t->_arrowAttack->activeInHierarchy());

    // On to the victory: keep training soldiers as gold comes in.
    ASSERT_TRUE(StepUntil(
        [&] {
            // The condition also plays: whenever it is evaluated with enough gold, it orders a
            // soldier. It stops on defeat as well, so a lost battle fails at the next assert at
            // once instead of using up the 18000-frame limit.
            if (GameModel::Gold >= CharacterManager::Instance->troops[1].troopCosts) PressTroop(1);
            return Manager::victory || Manager::gameOver;
        },
        60 * 60 * 5));
    ASSERT_TRUE(Manager::victory) << "killed " << Manager::enemiesKilled;
    EXPECT_TRUE(GameModel::TutorialFinished());
    // Nothing is pressed here: the battle has to return to the map by itself within 600 frames.
    ASSERT_TRUE(StepUntil([] { return Active() == "Map"; }, 60 * 10));
    Step(2);

    auto* b00 = Object::Find("0_0")->GetComponent<MapLocationButton>();
    EXPECT_EQ(b00->_starText->text, "\u2605");
    for (const char* open : {"0_1", "0_2"})
        EXPECT_TRUE(Object::Find(open)->GetComponent<Button>()->IsInteractable()) << open;
    // One star opens exactly the next two locations; the one after them must stay locked.
    EXPECT_FALSE(Object::Find("0_3")->GetComponent<Button>()->IsInteractable());
    EXPECT_EQ(Object::Find("First Mission Arrow"), nullptr);
}

}  // namespace
}  // namespace sf
