// The castle battle's content: every background and castle the campaign names, the opponent of
// every zone, and the battle scene in castle mode with its unit bar, build queue and miners.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "app/castle_battle_scene.h"
#include "app/scenes.h"
#include "battle/castle.h"
#include "battle/castle_visuals.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/enemy_spawner.h"
#include "battle/gold_resource.h"
#include "battle/manager.h"
#include "model/game_model.h"
#include "model/location_mission_registry.h"
#include "model/units_registry.h"
#include "platform/core/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/game_data_fixture.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// Fills the location and unit registries before each test, because the tests read them directly,
// before any scene is loaded. One test walks through the content those registries name and loads
// each piece by itself; the other plays a chosen location in the full battle scene.
class CastleContentTest : public test::GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        LocationMissionRegistry::Init();
        UnitsRegistry::Init();
    }
};

// Returns the summed lives of a castle's parts and checks the tag and size of each on the way. The
// decisive parts are added to the caller's counter, which is not reset here and must start at 0.
float Lives(Object* castle, const char* tag, int& decisive) {
    float sum = 0.0f;
    for (Castle* c : castle->GetComponentsInChildren<Castle>(true)) {
        EXPECT_EQ(c->gameObject().tag(), tag) << c->name();
        EXPECT_GT(c->size, 0.0f) << c->name();
        sum += c->lives;
        // The flag counts as 0 or 1, so the total is the number of parts whose fall ends the
        // battle.
        decisive += c->_victoryOnDestroy;
    }
    return sum;
}

TEST_F(CastleContentTest, EveryIndexTheCampaignNamesInstantiates) {
    // Locations may share a background or castle; the set makes sure that each path is loaded
    // once.
    std::set<std::string> paths;
    auto add = [&](const LocationInfo& l) {
        // The paths are built from the index, so index 3 becomes "Backgrounds/Background3". An
        // index without a matching template therefore shows up below as a failed load.
        paths.insert("Backgrounds/Background" + std::to_string(l.BackgroundIndex()));
        paths.insert("PlayerCastles/PlayerCastle" + std::to_string(l.PlayerCastleIndex()));
        paths.insert("EnemyCastles/EnemyCastle" + std::to_string(l.OpponentCastleIndex()));
    };
    for (const auto& zone : LocationMissionRegistry::LocationInfoList)
        for (const LocationInfo& l : zone) add(l);
    // The default location is not part of the campaign list, so it is added by hand.
    add(Manager::DefaultLocation());
    // Guards the loop below, which would pass without checking anything if the registry were
    // empty.
    ASSERT_GT(paths.size(), 50u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        // Emptied for each path, so that a reported problem belongs to the template named in the
        // trace.
        log->lines.clear();
        Object* proto = Resources::Load(path);
        ASSERT_NE(proto, nullptr);
        Object* o = Instantiate(proto);
        EXPECT_EQ(test::Problems(*log), "");
        int decisive = 0;
        // rfind with position 0 tests for a prefix. Backgrounds match neither branch: for them,
        // loading and instantiating without a logged problem is the whole check.
        if (path.rfind("PlayerCastles/", 0) == 0) {
            const auto* anchors = o->GetComponent<PlayerCastleVisuals>();
            ASSERT_NE(anchors, nullptr);
            EXPECT_TRUE(anchors->DefensePosPlayer && anchors->GatePosPlayer);
            EXPECT_GT(Lives(o, "Player Castle", decisive), 0.0f);
        } else if (path.rfind("EnemyCastles/", 0) == 0) {
            const auto* anchors = o->GetComponent<EnemyCastleVisuals>();
            ASSERT_NE(anchors, nullptr);
            EXPECT_TRUE(anchors->DefensePosOpponent);
            EXPECT_GT(Lives(o, "Enemy Castle", decisive), 0.0f);
            // With none the battle could not be won by destroying the castle, and with two it
            // would be unclear which part decides it. The count is not checked for the player's
            // castles.
            EXPECT_EQ(decisive, 1) << "one part wins the battle when it falls";
        }
        // Removes the copy before the next one is made, so that castles do not pile up in the
        // world.
        World::Destroy(o);
    }
    for (int zone = 0; zone < LocationMissionRegistry::kZoneCount; ++zone) {
        SCOPED_TRACE(zone);
        Object* proto = Resources::Load("Opponents/Opponent" + std::to_string(zone));
        ASSERT_NE(proto, nullptr);
        const auto* spawner = proto->GetComponent<EnemySpawner>();
        ASSERT_NE(spawner, nullptr);
        EXPECT_TRUE(spawner->_spawnPos);
        // An empty list would let the loop below pass without testing a unit.
        ASSERT_FALSE(spawner->_unitTypes.empty());
        for (UnitTypes t : spawner->_unitTypes) EXPECT_TRUE(UnitsRegistry::UnitsInfo.count(t));
    }
}

// The scene as the map starts it: unit bar, build queue at the gate, a miner that goes to work
// on its own and brings gold home.
TEST_F(CastleContentTest, TheBattleSceneInCastleModeTrainsAMinerThatBringsGold) {
    RegisterScenes();
    // The choice has to come before the load: the "Game" scene serves both modes, and the chosen
    // location is what makes it a castle battle.
    LocationMissionRegistry::ChooseLocation(0, 1);
    ASSERT_TRUE(CastleBattleChosen());
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    Step(3);
    EXPECT_EQ(test::Problems(*log), "");
    ASSERT_TRUE(Manager::Instance);
    EXPECT_EQ(Object::Find("GameController"), nullptr) << "the formation set-up is gone";
    EXPECT_EQ(GameModel::Gold, 200);
    EXPECT_GE(GameModel::GoldResources.size(), 8u);
    CharacterManager* producer = CharacterManager::Instance.get();
    ASSERT_NE(producer, nullptr);
    Object* bar = producer->characterList.get();
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(bar->parent(), nullptr);
    EXPECT_EQ(bar->parent()->name(), "Character panel");
    // The bar holds one button for each unit type the location allows, so the count follows the
    // campaign data and not a fixed number.
    EXPECT_EQ(bar->transform().childCount(), GameModel::LocationInfo->PlayerAvailableUnitTypes());

    // The miner is the first child of the bar.
    Button* minerButton = bar->transform().GetChild(0)->gameObject().GetComponent<Button>();
    ASSERT_NE(minerButton, nullptr);
    StepSeconds(1.5f);  // the start panel fades and the controls appear

    // The mission button shows the battle's goals, written into the real panel.
    Object* missionButton = Object::Find("Mission button");
    ASSERT_NE(missionButton, nullptr);
    missionButton->GetComponent<Button>()->Press();
    Step();
    Manager& manager = *Manager::Instance;
    Object* mission = manager.missionPanel.get();
    ASSERT_NE(mission, nullptr);
    EXPECT_TRUE(mission->activeInHierarchy());
    Transform* line = mission->transform().Find("Mission text");
    ASSERT_NE(line, nullptr);
    // The expected text is built from the manager's own goals, so this checks that the panel
    // agrees with the battle, whatever the wording.
    EXPECT_EQ(
        line->gameObject().GetComponent<Text>()->text,
        Manager::MissionText(manager.destroyCastle, manager.killEnemies, manager.timeSeconds));
    // Destroying the castle alone is not enough here: the location must also set a number of kills
    // or a time.
    EXPECT_NE(manager.killEnemies + manager.timeSeconds, 0) << "the scene sets a mission";
    manager.closeMissionPanel();
    EXPECT_FALSE(mission->activeInHierarchy());

    // The minimap, once shown, keeps clear of the buttons in the same corner.
    Object* toggle = Object::Find("Show/hide minimap");
    ASSERT_NE(toggle, nullptr);
    toggle->GetComponent<Button>()->Press();
    Step();
    Object* minimap = Object::Find("Minimap");
    ASSERT_NE(minimap, nullptr);
    const Rect map = ScreenRectOf(*minimap);
    for (const char* name :
         {"Mission button", "Surrender", "Show/hide minimap", "Settings Button"}) {
        Object* o = Object::Find(name);
        ASSERT_NE(o, nullptr) << name;
        const Rect r = ScreenRectOf(*o);
        // Strict comparisons again, so the minimap may touch a button's edge but not cover any of
        // it.
        EXPECT_FALSE(map.xMin() < r.xMax() && r.xMin() < map.xMax() && map.yMin() < r.yMax() &&
                     r.yMin() < map.yMax())
            << name;
    }
    // Hides the minimap again, so the rest of the test runs with the screen as it was.
    toggle->GetComponent<Button>()->Press();
    Step();

    minerButton->Press();
    // The order is in the queue as soon as the button is pressed, before any frame runs.
    EXPECT_EQ(producer->buildQueue.size(), 1u);
    const glm::vec3 gate = PlayerCastleVisuals::Instance->GatePosPlayer->transform().position();
    // Allows 1200 frames for training. The wait ends as soon as the list has a unit in it, so the
    // position read next is still the one where the miner appeared.
    ASSERT_TRUE(StepUntil([] { return !GameModel::PlayerTroops.empty(); }, 60 * 20));
    Object* miner = GameModel::PlayerTroops.front().get();
    EXPECT_LT(glm::distance(miner->transform().position(), gate), 1.0f);
    // The miner joins the gold collectors a little after it appears, so it gets two frames to
    // start work.
    Step(2);
    EXPECT_EQ(GameModel::LiveCount(GameModel::PlayerGoldCollectors), 1u);
    Character* c = miner->GetComponent<Character>();
    ASSERT_TRUE(c->_resourceBucket);
    const auto* bucket = c->_resourceBucket->GetComponent<ResourceBucketVisuals>();
    ASSERT_TRUE(bucket && bucket->_fill);
    ASSERT_TRUE(StepUntil([&] { return c->_collectedGold > 0.5f; }, 60 * 60));
    // The fill is never flat: its height runs from 0.05 when empty to 1.0 when full, so a load of
    // 0.5 gives 0.525. The tolerance allows for the picture lagging slightly behind the value.
    EXPECT_NEAR(bucket->_fill->transform().localScale().y, 0.05f + 0.95f * c->_collectedGold, 0.02f)
        << "the bucket shows what the miner carries";
    // Smaller additions also pass through this field, so the wait goes on until one is large
    // enough to be a delivery.
    ASSERT_TRUE(StepUntil([&] { return producer->amountAdded >= 20; }, 60 * 60))
        << "a full bucket, not the trickle";
    EXPECT_LE(producer->amountAdded, 34);
    ASSERT_TRUE(producer->addedGoldText);
    EXPECT_TRUE(producer->addedGoldText->activeSelf()) << "the delivery is announced";
    // The announcement shows the same amount with a plus sign, for example "+25" for 25.
    EXPECT_EQ(producer->addedGoldText->GetComponentInChildren<Text>(true)->text,
              "+" + std::to_string(producer->amountAdded));
    EXPECT_TRUE(c->_goldCollector) << "and back to work";
    // Back at 0.05, the height for a load of 0, so the miner starts its next trip with nothing
    // left over.
    EXPECT_NEAR(bucket->_fill->transform().localScale().y, 0.05f, 0.02f) << "emptied";

    // With no gold the order must be refused: the warning appears and the queue, empty since the
    // first miner left it, stays empty.
    GameModel::Gold = 0;
    minerButton->Press();
    Step();
    ASSERT_TRUE(producer->goldWarning);
    EXPECT_TRUE(producer->goldWarning->activeSelf()) << "not enough gold";
    EXPECT_TRUE(producer->buildQueue.empty());
    // The log has not been cleared since the scene loaded, so this covers the whole battle up to
    // here.
    EXPECT_EQ(test::Problems(*log), "");
}

}  // namespace
}  // namespace sf
