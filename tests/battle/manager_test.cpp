// The castle battle's manager on a small stage: a one-part castle a side, the panels it looks
// up by name, and scenes "Map" and "Outro0" that only note that they were loaded.
#include <string>

#include "battle/castle.h"
#include "battle/manager.h"
#include "battle_fixture.h"
#include "model/location_mission_registry.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "settings/settings.h"

namespace sf::test {
namespace {

using nlohmann::json;

TEST(ManagerMission, TextsAndOutcomes) {
    struct Text {
        bool castle;
        int k, t;
        const char* text;
    };
    // A castle goal hides the other two in the text, and a time of 0 or less counts as no time
    // goal, so 5 kills with -1 seconds names the kills alone.
    for (const Text& c : {Text{true, 5, 60, "Destroy castle of the opponent"},
                          Text{false, 0, 0, "No mission"},
                          Text{false, 0, 60, "Battle at least 60 seconds."},
                          Text{false, 5, -1, "Kill 5 enemies."},
                          Text{false, 5, 60, "- Kill 5 enemies. \n- Battle at least 60 seconds."}})
        EXPECT_EQ(Manager::MissionText(c.castle, c.k, c.t), c.text);

    struct Outcome {
        bool castle;
        int k, t, killed;
        float seconds, enemyStrength;
        bool won;
    };
    // Kills count from the goal upwards, time only beyond it. With both goals set both must be
    // met, while beside a castle goal the kills alone are enough, as the last row shows with the
    // castle still at 100.
    const Outcome cases[] = {
        {false, 0, 0, 50, 1e4f, 0.0f, false},   // no mission: only a defeat can end it
        {false, 0, 60, 0, 60.0f, 100.0f, false}, // time: more than 60 s, not 60
        {false, 0, 60, 0, 60.02f, 100.0f, true},
        {false, 5, 0, 4, 1e4f, 100.0f, false},  // kills alone
        {false, 5, 0, 5, 0.0f, 100.0f, true},
        {false, 5, 0, 6, 0.0f, 100.0f, true},   // two in the last frame step past the goal
        {false, 5, 60, 5, 59.0f, 100.0f, false},  // both: the kills and the time
        {false, 5, 60, 4, 61.0f, 100.0f, false},
        {false, 5, 60, 7, 61.0f, 100.0f, true},
        {true, 0, 0, 0, 0.0f, 0.0f, true},      // castle fallen
        {false, 0, 0, 0, 0.0f, 0.0f, false},    // fallen, but not the mission
        {true, 5, 0, 5, 0.0f, 100.0f, true},    // a castle and a kill goal: the first met wins
    };
    for (const Outcome& c : cases)
        EXPECT_EQ(Manager::MissionMet(c.castle, c.k, c.t, c.killed, c.seconds, c.enemyStrength),
                  c.won)
            << c.castle << " k=" << c.k << " t=" << c.t << " n=" << c.killed << " s=" << c.seconds;
}

class ManagerTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        LocationMissionRegistry::Init();
        SceneManager::Register("Map", [this] { loaded += "Map@" + Seconds() + " "; });
        SceneManager::Register("Outro0", [this] { loaded += "Outro0@" + Seconds() + " "; });
        WriteTemplate("Backgrounds/Background0", {{"name", "Ground"}});
        WriteCastle("PlayerCastles/PlayerCastle0", "Player Castle", 100.0f);
        WriteCastle("EnemyCastles/EnemyCastle0", "Enemy Castle", 80.0f);
    }
    // Gives tenths of a second, rounded to the nearest: a game time of 5.4 s becomes "54".
    static std::string Seconds() {
        return std::to_string(static_cast<int>(Time::time * 10.0 + 0.5));
    }
    // With lives of 0 the castle template is still written but has no part carrying the tag, which
    // is how a side without a castle is staged.
    void WriteCastle(const std::string& path, const std::string& tag, float lives) {
        json parts = json::array();
        if (lives > 0)
            parts.push_back({{"name", "Keep"},
                             {"tag", tag},
                             {"components", json::array({{{"type", "Castle"}, {"lives", lives}}})}});
        WriteTemplate(path, {{"name", "Castle"}, {"children", parts}});
    }
    static Object* Panel(const std::string& name) {
        Object* o = Object::Create(name);
        o->AddComponent<Image>();
        return o;
    }
    // The panels, then the manager with its mission.
    Manager* Stage(int kills, int seconds) {
        Panel("Start panel");
        Panel("Game panel");
        Panel("Game over panel");
        Panel("Victory panel");
        Object* mission = Panel("Mission");
        missionText = Object::Create("Mission text", mission)->AddComponent<Text>();
        Object* label = Object::Create("Amount of units label");
        unitsText = Object::Create("Text", label)->AddComponent<Text>();
        auto* m = Object::Create("Battle Manager")->AddComponent<Manager>();
        m->killEnemies = kills;
        m->timeSeconds = seconds;
        m->fadespeed = 2.0f;  // half a second
        return m;
    }
    // False both for a panel that is switched off and for one that cannot be found.
    static bool Active(const char* name) {
        Object* o = Object::Find(name);
        return o && o->activeSelf();
    }
    std::string loaded;
    Ref<Text> unitsText;
    Ref<Text> missionText;
};

TEST_F(ManagerTest, SetUpBuildsTheLocationAndFadesIn) {
    for (const bool tutorial : {false, true}) {
        SCOPED_TRACE(tutorial);
        World::Reset();
        // Location 0 of zone 0 is the tutorial and uses the templates written in SetUp; location 3
        // needs the ones written below.
        LocationMissionRegistry::ChooseLocation(0, tutorial ? 0 : 3);
        // Both castles of this location are the stage's; its background index is 3.
        WriteTemplate("Backgrounds/Background3", {{"name", "Ground3"}});
        WriteCastle("EnemyCastles/EnemyCastle3", "Enemy Castle", 80.0f);
        WriteCastle("PlayerCastles/PlayerCastle1", "Player Castle", 100.0f);
        Manager* m = Stage(2, 0);
        Step();
        EXPECT_TRUE(log->Contains(tutorial ? "path = Backgrounds/Background0"
                                           : "path = Backgrounds/Background3"));
        EXPECT_FLOAT_EQ(m->playerCastleStrengthStart, 100.0f);
        EXPECT_FLOAT_EQ(m->enemyCastleStrengthStart, 80.0f);
        EXPECT_EQ(missionText->text, "Kill 2 enemies.");
        EXPECT_FALSE(Active("Mission")) << "filled and put away";
        EXPECT_TRUE(Active("Start panel"));
        EXPECT_FALSE(Active("Game panel"));
        // Just past the half second that a fade speed of 2 takes.
        StepSeconds(0.6f);
        EXPECT_FALSE(Active("Start panel"));
        EXPECT_EQ(Active("Game panel"), !tutorial) << "the tutorial reveals the controls itself";
        EXPECT_EQ(unitsText->text, "Player Units: 0  |  Enemy Units: 0  |  Selected Units: 0");
    }
}

TEST_F(ManagerTest, VictoryRecordsTheLocationAndReturnsToTheMap) {
    struct Case {
        int zone, location;
        const char* next;
    };
    // Only the last location of zone 3 leads to the outro; its neighbour 4 returns to the map like
    // the rest. The same time in every row needs game time to start over in each pass.
    for (const Case c : {Case{0, 0, "Map@54 "}, Case{0, 6, "Map@54 "}, Case{3, 5, "Outro0@54 "},
                         Case{3, 4, "Map@54 "}}) {
        SCOPED_TRACE(std::to_string(c.zone) + "_" + std::to_string(c.location));
        World::Reset();
        loaded.clear();
        LocationMissionRegistry::ChooseLocation(c.zone, c.location);
        const LocationInfo& here = *GameModel::LocationInfo;
        WriteTemplate("Backgrounds/Background" + std::to_string(here.BackgroundIndex()), {{"name", "G"}});
        WriteCastle("PlayerCastles/PlayerCastle" + std::to_string(here.PlayerCastleIndex()),
                    "Player Castle", 100.0f);
        WriteCastle("EnemyCastles/EnemyCastle" + std::to_string(here.OpponentCastleIndex()),
                    "Enemy Castle", 80.0f);
        Stage(3, 0);
        Step();
        // Set after the first step, once the manager has started. Four is past the goal of three,
        // so an exact match is not required.
        Manager::enemiesKilled = 4;  // past the goal in one frame
        Step();
        EXPECT_TRUE(Manager::victory);
        StepSeconds(1.3f);
        // The victory panel is delayed: still away about 1.3 s after the win, shown by 1.5 s. The
        // scene follows at about 5.4 s.
        EXPECT_FALSE(Active("Victory panel"));
        StepSeconds(0.2f);
        EXPECT_TRUE(Active("Victory panel"));
        EXPECT_TRUE(here.IsCompleted());
        EXPECT_EQ(GameModel::TutorialFinished(), c.zone == 0 && c.location == 0);
        StepSeconds(4.0f);
        EXPECT_EQ(loaded, c.next);
        // The flag outlives World::Reset, and the first row sets it; left on, it would fail the
        // later rows, which expect it to be false.
        GameModel::SetTutorialFinished(false);
    }
}

// The defeat is forced after the time goal has already been met, so both endings run side by side
// and each shows its panel. The check at about 4.6 s falls before the victory's own return, which
// takes about 5.4 s from the win.
TEST_F(ManagerTest, DefeatAndVictoryInOneBattleRunBoth) {
    Stage(0, 1);
    Step();
    StepSeconds(1.1f);  // the time goal is met
    Manager::gameOver = true;
    Step();
    EXPECT_TRUE(Active("Game over panel"));
    EXPECT_TRUE(Manager::victory);
    StepSeconds(2.5f);
    EXPECT_TRUE(Active("Victory panel"));
    StepSeconds(1.0f);
    EXPECT_EQ(loaded.substr(0, 4), "Map@") << "the defeat's return comes first";
}

TEST_F(ManagerTest, SurrenderPausesOnTheGameOverPanelUntilItsButton) {
    Manager* m = Stage(0, 0);
    Step();
    m->surrender();
    Step();
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_TRUE(Active("Game over panel"));
    EXPECT_FALSE(Active("Game panel"));
    // Six hundred frames pass, but with a time scale of 0 they add no game time, so a delay
    // counted in game time never ends.
    Step(600);
    EXPECT_EQ(loaded, "") << "the return to the map counts game time, which stands still";
    m->LoadMap();  // the panel's Map button
    Step();
    EXPECT_EQ(loaded.substr(0, 4), "Map@");
    // The time scale is static, and left at 0 it would freeze whatever battle is stepped next.
    Time::timeScale = 1.0f;
}

TEST_F(ManagerTest, NoPlayerCastleLosesAtOnceAndEditorKeyWins) {
    WriteCastle("PlayerCastles/PlayerCastle0", "Player Castle", 0.0f);
    Stage(0, 0);
    Step(2);
    EXPECT_TRUE(Manager::gameOver);
    EXPECT_FALSE(Manager::victory);

    World::Reset();
    WriteCastle("PlayerCastles/PlayerCastle0", "Player Castle", 100.0f);
    // The player castle template has just been rewritten under the same path, so the cached one
    // without a part must be dropped before the next stage loads it.
    Resources::ClearCache();
    ScriptedInput in;
    // The source is passed by address, so it has to stay alive for as long as steps read input
    // from it.
    Input::SetSource(&in);
    Stage(0, 0);
    in.Next(5).TapKey("v");
    StepSeconds(1.0f);
    EXPECT_FALSE(Manager::victory) << "only in the editor";
    // The mission is empty and both castles stand, so the second tap of the key is the only thing
    // that can bring the victory.
    Application::SetEditor(true);
    in.TapKey("v");
    Step(2);
    EXPECT_TRUE(Manager::victory);
    EXPECT_FALSE(Manager::gameOver);
}

TEST_F(ManagerTest, GoldTrickleWaitsForTheMinersToStop) {
    Stage(0, 0);
    Step();
    GameModel::Gold = 0;
    // One step and 29.9 s stay just short of 30 s; the next 0.2 s crosses it and brings 5 to 9
    // gold.
    StepSeconds(29.9f);
    EXPECT_EQ(GameModel::Gold, 0);
    StepSeconds(0.2f);
    EXPECT_GE(GameModel::Gold, 5);
    EXPECT_LE(GameModel::Gold, 9);

    Object* miner = Object::Create("Miner");
    // A bare object is enough, because the trickle looks at the list of collectors and not at what
    // the miner does.
    GameModel::PlayerGoldCollectors.push_back(miner);
    const int32_t before = GameModel::Gold;
    StepSeconds(60.0f);
    EXPECT_EQ(GameModel::Gold, before) << "no trickle while a miner works";
    // The wait is not started afresh when the miner goes: the 60 s spent with it count, so the
    // trickle is long overdue and comes at once.
    World::Destroy(miner);  // a dead miner counts as none
    Step(2);
    EXPECT_GT(GameModel::Gold, before) << "the very next frame";
}

TEST_F(ManagerTest, TheMinimapHidesWhileTheSettingsMenuIsOpen) {
    Manager* m = Stage(5, 0);
    Object* minimap = Object::Create("Minimap");
    // Set before the first step, while the manager has not started yet.
    m->Minimap = minimap;
    m->showMinimap = true;
    Object* menu = Object::Create("Settings Menu");
    menu->SetActive(false);
    Settings::settingsMenuStatic = menu;
    StepSeconds(1.0f);  // past the start panel's fade
    ASSERT_TRUE(minimap->activeSelf());
    menu->SetActive(true);
    Step();
    EXPECT_FALSE(minimap->activeSelf());
    menu->SetActive(false);
    Step();
    EXPECT_TRUE(minimap->activeSelf());
    // The menu pointer is static and its object belongs to this stage, so it is cleared before
    // another test can read it.
    Settings::settingsMenuStatic = nullptr;
}

}  // namespace
}  // namespace sf::test
