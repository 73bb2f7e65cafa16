/*
 * Takes the battle's controller through set-up, fight, victory, defeat, pause and restart by
 * calling its handlers and stepping time, and reads the outcome from GameModel, the panels, the
 * log and Analytics. The controller's state is a pointer to one of its own methods, which the
 * tests compare with the method they expect. A test that needs a certain level sets it before
 * BuildScene, because the level cap and the starting gold are applied as the scene starts.
 * Reloading the scene only raises a counter here.
 */
#include "formation/game_controller.h"

#include <optional>
#include <set>

#include "support/formation_fixture.h"
#include "camera/inertia.h"
#include "camera/move_camera.h"
#include "platform/core/scene_manager.h"

namespace sf {
namespace {

class GameControllerTest : public test::FormationTest {
  protected:
    void SetUp() override {
        FormationTest::SetUp();
        SceneManager::Register("Game", [this] { ++reloads; });
    }
    // Play with one unit on each side; the fight order lands 0.22 s later.
    void StartBattle() {
        AddUnit(false);
        // Without an opponent the fight would be won at the first judgement, one second in.
        AddUnit(true);
        controller->OnBattlePlay();
    }
    bool InAction(GameController::Action a) const { return controller->_action == a; }

    int reloads = 0;
};

TEST_F(GameControllerTest, StartCapsTheLevelAndGivesTheLevelsGold) {
    struct Case {
        int stored, level, gold;
    };
    // Gold is level × 43 + 200: level 1 gives 243 and level 21 gives 903 + 200 = 1103. A stored 23
    // is cut to 22 first, so it gets 946 + 200 = 1146 as well.
    for (const Case& c :
         {Case{1, 1, 243}, Case{21, 21, 1103}, Case{22, 22, 1146}, Case{23, 22, 1146}}) {
        World::Reset();
        GameModel::SetLevel(c.stored);
        BuildScene();
        EXPECT_EQ(GameModel::Level(), c.level) << c.stored;
        EXPECT_EQ(GameModel::Gold, c.gold) << c.stored;
        EXPECT_EQ(goldText->text, std::to_string(c.gold)) << "setup shows the gold";
        EXPECT_TRUE(InAction(&GameController::ActionSetupFormation));
    }
    EXPECT_TRUE(Screen::keepScreenOn());
}

TEST_F(GameControllerTest, LevelLabelIsEmptyFromLevel22) {
    // A stored 23 has become 22 by the time the label is written, so the last two rows share one
    // outcome.
    for (auto [level, label] : {std::pair{1, "Level 1"}, {21, "Level 21"}, {22, ""}, {23, ""}}) {
        World::Reset();
        GameModel::SetLevel(level);
        BuildScene();
        EXPECT_EQ(levelText->text, label) << level;
    }
}

TEST_F(GameControllerTest, PlayWithoutUnitsShowsTheNotificationAndStaysInSetup) {
    BuildScene();
    controller->OnBattlePlay();
    EXPECT_TRUE(log->Contains("SHOW NOTIFICATION Zirereva |Please add more stickmen first! :)"));
    EXPECT_TRUE(notification->IsUIActive());
    EXPECT_EQ(notification->_text->text, "Please add more stickmen first! :)");
    EXPECT_EQ(Time::timeScale, 0.0f);
    // The check for units comes before the opponent's army is looked up, so a refused start leaves
    // no path in the log.
    EXPECT_FALSE(log->Contains("path = "));
    EXPECT_TRUE(setupPanel->activeSelf());
    EXPECT_TRUE(InAction(&GameController::ActionSetupFormation));
}

TEST_F(GameControllerTest, PlayBringsTheLevelsArmyHidesTheGridAndOrdersTheAttackLater) {
    GameModel::SetLevel(7);
    BuildScene();
    StartBattle();
    EXPECT_TRUE(log->Contains("path = EnemyArmies/EnemyArmyLevel7"));
    EXPECT_NE(Object::Find("Army7"), nullptr);
    EXPECT_TRUE(battlePanel->activeSelf());
    EXPECT_FALSE(setupPanel->activeSelf());
    for (auto& cell : grid->Buttons) EXPECT_FALSE(cell->activeSelf());
    EXPECT_TRUE(InAction(&GameController::ActionGame));

    // The two steps close in on the 0.22 s delay: at 0.2 s the order has not come, at 0.25 s it
    // has.
    StepSeconds(0.2f);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    StepSeconds(0.05f);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Attack);
}

TEST_F(GameControllerTest, VictoryRaisesTheLevelAndReportsIt) {
    struct Case {
        int level;
        std::set<int> next;
        const char* event;
    };
    for (const Case& c :
         {Case{1, {2}, "Level 2"}, Case{21, {22}, "Level 22"}, Case{22, {22, 23}, "Level Final"}}) {
        std::set<int> seen;
        // Only a victory at level 22 leaves the next level to chance. Forty fixed seeds gather the
        // outcomes, and comparing sets demands both 22 and 23 there but a single value after
        // levels 1 and 21.
        for (uint64_t seed = 1; seed <= 40; ++seed) {
            World::Reset();
            // The event list is shared by all runs, so without this the second seed would find the
            // first one's event too.
            Analytics::Reset();
            GameModel::SetLevel(c.level);
            Random::InitState(seed);
            BuildScene();
            AddUnit(false);
            controller->OnBattlePlay();  // no opponent units: a victory once judged
            // Just past the first judgement at one second.
            StepSeconds(1.1f);
            ASSERT_TRUE(InAction(&GameController::ActionGameWin));
            seen.insert(GameModel::Level());
            ASSERT_EQ(Analytics::events, std::vector<std::string>{c.event});
        }
        EXPECT_EQ(seen, c.next) << c.level;
    }
}

TEST_F(GameControllerTest, VictoryShowsThePanelAfterTwoSecondsAndReloadsAfterFive) {
    BuildScene();
    AddUnit(false);
    controller->OnBattlePlay();
    ASSERT_TRUE(StepUntil([&] { return InAction(&GameController::ActionGameWin); }));
    // Times count from the frame of the victory: no panel at 1.9 s, the panel at 2.1 s, the reload
    // by 5.1 s.
    StepSeconds(1.9f);
    EXPECT_FALSE(victoryPanel->activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(victoryPanel->activeSelf());
    EXPECT_FALSE(battlePanel->activeSelf());
    EXPECT_EQ(reloads, 0);
    StepSeconds(3.0f);
    EXPECT_EQ(reloads, 1);
}

// An opponent that cannot be created must not hand out a victory and the next level.
TEST_F(GameControllerTest, AnOpponentArmyThatCannotBeCreatedDoesNotStartTheBattle) {
    // Text of an army with one spawn point, whose unit kind is the given number.
    const auto army = [](int kind) {
        return R"({"children": [{"name": "Point", "components": [{"type": "EnemySpawnPoint",
                   "_unitType": )" +
               std::to_string(kind) + "}]}]}";
    };
    struct Case {
        int level;
        std::optional<std::string> army;  // nullopt: no file
        std::string reason;
    };
    // In order: no file, a file cut off in the middle, a kind that has no unit, and a kind whose
    // unit cannot be created. Each row has its own level and so its own path.
    const Case cases[] = {
        {2, std::nullopt, "the opponent's army EnemyArmies/EnemyArmyLevel2 could not be loaded"},
        {3, R"({"children": [)", "the opponent's army EnemyArmies/EnemyArmyLevel3 could not be"},
        {4, army(16),
         "spawn point 'Point' of EnemyArmies/EnemyArmyLevel4: no unit of kind Skeleton"},
        {5, army(6), "spawn point 'Point' of EnemyArmies/EnemyArmyLevel5: its unit Units/Wizard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string path = "EnemyArmies/EnemyArmyLevel" + std::to_string(c.level);
        // Clears the path first, so the row without an army really finds no file.
        std::filesystem::remove(Resources::FilePath(path));
        if (c.army) WriteAsset(path, *c.army);
        World::Reset();
        log->lines.clear();
        GameModel::SetLevel(c.level);
        BuildScene();
        AddUnit(false);
        controller->OnBattlePlay();
        // Well past the first judgement: a fight begun by mistake with no opponent would have been
        // won by now and would have raised the level.
        StepSeconds(3.0f);
        EXPECT_TRUE(InAction(&GameController::ActionSetupFormation));
        EXPECT_EQ(GameModel::Level(), c.level);
        EXPECT_EQ(reloads, 0);
        EXPECT_TRUE(Analytics::events.empty());
        // The table holds only the telling part of each reason, hence a search and not a
        // comparison.
        EXPECT_NE(controller->notStartedReason.find(c.reason), std::string::npos)
            << controller->notStartedReason;
        EXPECT_TRUE(log->Contains("the battle cannot start: " + c.reason));
    }
}

TEST_F(GameControllerTest, BothSidesWipedOutInOneFrameIsAVictory) {
    BuildScene();
    Object* player = AddUnit(false);
    Object* enemy = AddUnit(true);
    controller->OnBattlePlay();
    // Half a second is too early for a judgement, so both sides are already empty when the first
    // one comes, and victory has to take precedence over defeat.
    StepSeconds(0.5f);
    World::Destroy(player);
    World::Destroy(enemy);
    StepSeconds(1.0f);
    EXPECT_TRUE(InAction(&GameController::ActionGameWin));
    EXPECT_EQ(GameModel::Level(), 2);
}

TEST_F(GameControllerTest, DefeatInTheFirstSecondIsNoticedInTheFirstFrameAfterIt) {
    BuildScene();
    Object* player = AddUnit(false);
    AddUnit(true);
    controller->OnBattlePlay();
    Step();
    World::Destroy(player);
    while (!InAction(&GameController::ActionGameOver)) {
        // Still undecided with the clock past one second means the first chance to judge was
        // missed.
        ASSERT_LE(controller->_gameTime, 1.0f) << "judged late";
        Step();
    }
    EXPECT_GT(controller->_gameTime, 1.0f);
    // One frame earlier the clock had not passed one second, so this was the first frame that
    // could judge. The small margin covers rounding in the summed frame times.
    EXPECT_LE(controller->_gameTime - kFrame, 1.0f + 1e-5f);
    EXPECT_EQ(GameModel::Level(), 1);
    EXPECT_TRUE(Analytics::events.empty());
}

TEST_F(GameControllerTest, DefeatShowsThePanelThenRequestsAnAdThenReloads) {
    BuildScene();
    controller->SetYouLost();
    EXPECT_TRUE(InAction(&GameController::ActionGameOver));
    StepSeconds(2.05f);
    EXPECT_TRUE(lostPanel->activeSelf());
    EXPECT_FALSE(log->Contains("ADS Don't display Interstitial"));
    // The checks at 2.05, 2.35 and 2.55 s after the defeat fix the order: panel, ad request,
    // reload.
    StepSeconds(0.3f);
    EXPECT_TRUE(log->Contains("ADS Don't display Interstitial")) << "every third request shows one";
    EXPECT_EQ(reloads, 0);
    StepSeconds(0.2f);
    EXPECT_EQ(reloads, 1);
}

TEST_F(GameControllerTest, ClearingTheFormationRefundsEverythingAndShowsTheCells) {
    GameModel::SetLevel(3);
    BuildScene();
    Deploy(2, 0);
    Deploy(5, 7);
    ASSERT_EQ(GameModel::PlayerTroops.size(), 2u);
    // Level 3 starts with 3 × 43 + 200 = 329 gold, less the prices of both units.
    ASSERT_EQ(GameModel::Gold, 3 * 43 + 200 - PriceOf(2) - PriceOf(5));
    // A Ref turns false once its object is destroyed, so it can still be asked afterwards, which a
    // plain pointer could not.
    Ref<Object> first = GameModel::PlayerTroops[0];

    controller->ClearPlayerCharacters();
    Step();
    EXPECT_TRUE(GameModel::PlayerTroops.empty());
    EXPECT_FALSE(first) << "the unit is destroyed";
    EXPECT_EQ(GameModel::Gold, 3 * 43 + 200);
    EXPECT_EQ(goldText->text, std::to_string(3 * 43 + 200));
    for (auto& cell : grid->Buttons) EXPECT_TRUE(cell->activeSelf());
    EXPECT_EQ(log->Count(" GameModel.PlayerTroops = 0"), 1u);
}

TEST_F(GameControllerTest, PauseStopsTimeAndTheCameraResumeBringsBothBack) {
    Object* cam = Object::Create("Main Camera");
    BuildScene();
    auto* inertia = cam->AddComponent<Inertia>();
    inertia->_minXPos = Object::Create("min");
    inertia->_maxXPos = Object::Create("max");
    controller->_inertia = inertia;
    controller->_moveCamera = cam->AddComponent<MoveCamera>();
    StartBattle();
    EXPECT_TRUE(controller->_inertia->enabled());

    controller->OnButtonPause();
    EXPECT_EQ(Time::timeScale, 0.0f);
    EXPECT_FALSE(controller->_inertia->enabled());
    EXPECT_FALSE(controller->_moveCamera->enabled());
    EXPECT_TRUE(pausePanel->activeSelf());
    EXPECT_FALSE(battlePanel->activeSelf());
    // A second of frames passes with time scaled to zero, so neither the delayed order nor the
    // battle's clock moves on.
    StepSeconds(1.0f);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend) << "the fight order waits";
    EXPECT_EQ(controller->_gameTime, 0.0f);

    controller->OnButtonResume();
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(controller->_inertia->enabled());
    EXPECT_TRUE(controller->_moveCamera->enabled());
    EXPECT_TRUE(battlePanel->activeSelf());
    EXPECT_FALSE(pausePanel->activeSelf());
    // Longer than the 0.22 s delay, which had not begun to run down before the pause.
    StepSeconds(0.3f);
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
}

TEST_F(GameControllerTest, RestartShowsTheOverlayAndReloads) {
    BuildScene();
    controller->OnRestart();
    EXPECT_TRUE(overlay->activeSelf());
    Step();
    EXPECT_EQ(reloads, 1);
}

}  // namespace
}  // namespace sf
