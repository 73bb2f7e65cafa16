/*
 * Checks the two ways opponent units come into a battle: spawn points in an army template, and a
 * commander that builds units one by one from its own gold. Both make units from the prefab paths
 * in UnitsRegistry, so SetUp writes a template for each registered kind. Random choices are
 * checked by drawing many times and comparing shares or limits. The unit lists, the zone and
 * location indices and the commander's gold are static, so a test sets the ones it depends on.
 */
#include <map>
#include <set>

#include "battle/enemy_spawn_point.h"
#include "battle/enemy_spawner.h"
#include "battle/game_factory.h"
#include "battle_fixture.h"
#include "platform/core/random.h"
#include "platform/core/time.h"

namespace sf::test {
namespace {

class EnemySpawnTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        for (const auto& [kind, info] : UnitsRegistry::UnitsInfo) {
            UnitSpec s;
            s.name = UnitTypeName(kind);
            s.type = kind;
            nlohmann::json j = UnitJson(s);
            // This scale explains the sizes expected later: 1.5 × 2 = 3.0, and 1.5 × 1.7 = 2.55
            // for cavalry.
            j["scale"] = {1.5, 1.5, 1.5};
            WriteTemplate(info.PrefabPath, j);
        }
    }
    static std::vector<Object*> Enemies() {
        std::vector<Object*> out;
        // Empty references are left out. The result holds plain pointers, so it should be fetched
        // again after stepping if units may have died.
        for (auto& r : GameModel::EnemyTroops)
            if (Object* o = r.get()) out.push_back(o);
        return out;
    }
};

TEST_F(EnemySpawnTest, SpawnPointKinds) {
    std::map<UnitTypes, int> seen;
    // With 4000 draws a share of 0.25 has a standard deviation of about 0.007, so the tolerance of
    // 0.03 lies more than four deviations out.
    const int draws = 4000;
    for (int i = 0; i < draws; ++i) ++seen[EnemySpawnPoint::ResolveKind(UnitTypes::Random)];
    for (UnitTypes never :
         {UnitTypes::Skeleton, UnitTypes::Random, UnitTypes::GoldMiner, UnitTypes::GoldMinerAlien})
        EXPECT_EQ(seen.count(never), 0u) << UnitTypeName(never);
    // Of the 16 equal draws three turn into Goblin, which leaves 13 different kinds. The loop
    // above uses count, as indexing the map would add the missing kinds and spoil this size.
    EXPECT_EQ(seen.size(), 13u) << "every other kind up to GiantAlien turns up";
    // Goblin itself, and the draws of GoldMiner, GoldMinerAlien and Random: 4 of 16.
    EXPECT_NEAR(seen[UnitTypes::Goblin] / double(draws), 0.25, 0.03);

    struct Case {
        UnitTypes set, made;
    };
    for (const Case c : {Case{UnitTypes::GoldMiner, UnitTypes::Goblin},
                         Case{UnitTypes::GoldMinerAlien, UnitTypes::Goblin},
                         Case{UnitTypes::Cavalry, UnitTypes::Cavalry},
                         Case{UnitTypes::GiantAlien, UnitTypes::GiantAlien}})
        EXPECT_EQ(EnemySpawnPoint::ResolveKind(c.set), c.made) << UnitTypeName(c.set);
}

TEST_F(EnemySpawnTest, ArmyTemplateCreatesNamedScaledOpponentUnits) {
    using nlohmann::json;
    // Each point is turned by -90 degrees, which the units made from it report as 270.
    auto point = [](UnitTypes kind, float x) {
        return json{
            {"name", "Point"},
            {"position", {x, 0, 10}},
            {"rotation", {0, -90, 0}},
            {"components", json::array({{{"type", "EnemySpawnPoint"}, {"_unitType", int(kind)}}})}};
    };
    json army = {
        {"name", "EnemyArmyLevel1"},
        {"children", json::array({point(UnitTypes::Goblin, 0), point(UnitTypes::GoldMiner, 4),
                                  point(UnitTypes::Goblin, 8), point(UnitTypes::Cavalry, 12),
                                  point(UnitTypes::Goblin, 16)})}};
    WriteTemplate("EnemyArmies/EnemyArmyLevel1", army);
    // An entry from before the army, and a tactic other than the expected one, so that both the
    // renewed list and the switch to Defend can be seen.
    GameModel::EnemyTroops.push_back(Object::Create("Leftover"));
    GameModel::OpponentTactic = TacticTypes::Attack;

    ASSERT_NE(GameFactory::CreateSceneObject("EnemyArmies/EnemyArmyLevel1", {0, 0, 0}), nullptr);
    StepSeconds(0.2f);
    const auto units = Enemies();
    ASSERT_EQ(units.size(), 5u) << "the lists were renewed, then hold exactly the army";
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Defend);
    std::set<std::string> names;
    for (Object* u : units) {
        names.insert(u->name());
        Character* c = u->GetComponent<Character>();
        EXPECT_TRUE(c->IsEnemy());
        EXPECT_EQ(u->tag(), "Enemy");
        const bool cavalry = c->UnitType == UnitTypes::Cavalry;
        EXPECT_FLOAT_EQ(u->transform().localScale().x, 1.5f * (cavalry ? 1.7f : 2.0f)) << u->name();
        EXPECT_NEAR(u->transform().eulerAngles().y, 270.0f, 0.01f);
        EXPECT_NE(c->UnitType, UnitTypes::GoldMiner);
    }
    // The number is the list's size when the unit was made; which point is first is random.
    int goblins = 0;
    for (int i = 0; i < 5; ++i) {
        // Each number from 0 to 4 must occur once, on a goblin or on the cavalry unit. Four are
        // goblins: the three set as such and the gold miner point, which turns into one.
        goblins += static_cast<int>(names.count("EnemyGoblin" + std::to_string(i)));
        if (!names.count("EnemyGoblin" + std::to_string(i))) {
            EXPECT_TRUE(names.count("EnemyCavalry" + std::to_string(i))) << i;
        }
    }
    EXPECT_EQ(goblins, 4);
}

class EnemySpawnerTest : public EnemySpawnTest {
  protected:
    EnemySpawner* Commander(std::vector<UnitTypes> kinds, int minMiners, float chance) {
        Object* pos = Object::Create("SpawnPos");
        // The commander finds its spawn position by this tag, so the object is made before the
        // commander's first Step.
        pos->SetTag("Enemy spawn position");
        pos->transform().SetPosition({50, 0, 0});
        auto* s = Object::Create("Commander")->AddComponent<EnemySpawner>();
        s->_unitTypes = std::move(kinds);
        s->_minGoldMiners = minMiners;
        s->_additionalGoldMinerChance = chance;
        return s;
    }
};

TEST_F(EnemySpawnerTest, PaysEvenIntoDebtAndWaitsForGold) {
    EnemySpawner* s = Commander({UnitTypes::Goblin}, 4, 0.0f);
    Step();
    EXPECT_EQ(EnemySpawner::Instance.get(), s);
    EXPECT_EQ(s->_spawnPos->name(), "SpawnPos");
    // Given as 0 above, the chance reads 0.8 once the commander has started.
    EXPECT_FLOAT_EQ(s->_additionalGoldMinerChance, 0.8f);
    ASSERT_TRUE(s->_currentUnitInfo);
    EXPECT_EQ(s->_currentUnitInfo->PrefabPath, "Units/GoldMiner") << "no working miners yet";

    EnemySpawner::Gold = 10.0f;
    // Cuts the wait so that the next frame finishes the build.
    s->_timerToSpawn = 0.001f;
    Step();
    // A unit costing 45 is paid for with only 10 in hand: 10 - 45 = -35. Positive gold is enough
    // to build, it need not cover the price.
    EXPECT_FLOAT_EQ(EnemySpawner::Gold, -35.0f);
    auto units = Enemies();
    ASSERT_EQ(units.size(), 1u);
    Character* miner = units[0]->GetComponent<Character>();
    EXPECT_TRUE(miner->IsEnemy());
    EXPECT_EQ(miner->_targetResourceGatePosition.get(), s->_spawnPos.get());
    EXPECT_FLOAT_EQ(units[0]->transform().lossyScale().x, 3.0f);
    EXPECT_EQ(units[0]->parent(), s->enemyParent.get());
    EXPECT_EQ(s->enemyParent->name(), "Enemies");

    StepSeconds(60.0f);
    EXPECT_EQ(Enemies().size(), 1u) << "nothing is built on debt";
    // Any amount above 0 lets building go on, so 5 - 45 = -40 follows. A miner takes at most 6 +
    // 14 = 20 s outside the tutorial battle, which the 25 s stepped next exceed.
    EnemySpawner::Gold = 5.0f;
    StepSeconds(25.0f);
    EXPECT_EQ(Enemies().size(), 2u);
    EXPECT_FLOAT_EQ(EnemySpawner::Gold, -40.0f);
}

TEST_F(EnemySpawnerTest, BuildTimesAndMinerChoice) {
    struct Case {
        int zone, location;
        float lo, hi;
    };
    // A gold miner (build time 6) plus 7..14 s, doubled in the tutorial battle. The stored
    // formation level is 0 throughout: only the zone of the battle counts.
    GameModel::SetLevel(0);
    // The limits are 6 + 7 = 13 and 6 + 14 = 20, doubled to 26 and 40. Only zone 0 together with
    // location 0 is doubled; zone 0 with location 1 is not.
    for (const Case c : {Case{1, 0, 13, 20}, Case{0, 0, 26, 40}, Case{0, 1, 13, 20},
                         Case{-1, 0, 13, 20}}) {
        GameModel::CurrentZoneIndex = c.zone;
        GameModel::CurrentLocationIndex = c.location;
        EnemySpawner* s = Commander({UnitTypes::Giant}, 4, 0.8f);
        for (int i = 0; i < 200; ++i) {
            // Called directly without stepping, so no unit is ever made. The number of miners
            // stays at 0, below the minimum of 4, and each choice is a miner although only Giant
            // is listed.
            s->StartBuildNextUnit();
            EXPECT_EQ(s->_currentUnitInfo->TroopCosts, 45);
            ASSERT_GE(s->_timerToSpawn, c.lo);
            ASSERT_LE(s->_timerToSpawn, c.hi);
        }
    }
    GameModel::SetLevel(1);
    GameModel::CurrentZoneIndex = 2;
    EnemySpawner* alien = Commander({UnitTypes::Giant}, 4, 0.8f);
    alien->StartBuildNextUnit();
    EXPECT_EQ(alien->_currentUnitInfo->PrefabPath, "Units/GoldMinerAlien");

    GameModel::SetLevel(2);
    GameModel::CurrentZoneIndex = 1;
    // With a minimum of 0 a miner can come only from the chance. The value works the other way
    // round from its name: 0.8 is the share of builds without an extra miner, which leaves 0.2 for
    // miners.
    EnemySpawner* s = Commander({UnitTypes::Giant}, 0, 0.8f);
    int miners = 0;
    for (int i = 0; i < 4000; ++i) {
        s->StartBuildNextUnit();
        miners += s->_currentUnitInfo->PrefabPath == "Units/GoldMiner";
    }
    EXPECT_NEAR(miners / 4000.0, 0.2, 0.025);
}

TEST_F(EnemySpawnerTest, AttackWavesNeedFourUnitsAndTwentyFiveSeconds) {
    // Together with the two added times of 0 below, this gives about one goblin a second.
    UnitsRegistry::UnitsInfo.at(UnitTypes::Goblin).BuildTime = 1;
    EnemySpawner* s = Commander({UnitTypes::Goblin}, 0, 1.0f);  // never an extra miner
    s->_timerBuildAddMin = 0.0f;
    s->_timerBuildAddMax = 0.0f;
    Step();
    // So much gold that the cost of the units never stops the building.
    EnemySpawner::Gold = 1e6f;
    std::vector<double> waves;
    log->onLine = [&](const LogCapture::Line& l) {
        if (l.text == "A.I. Attack~!!") waves.push_back(Time::timeSinceLevelLoad);
    };
    StepSeconds(60.0f);
    // The handler holds a reference to the local list of times, so it is removed before that list
    // goes away.
    log->onLine = nullptr;
    // Waves fall at about 25 to 26 s and 50 to 52 s; a third would need more than 75 s, beyond the
    // 60 stepped.
    ASSERT_EQ(waves.size(), 2u);
    EXPECT_GT(waves[0], 25.0);
    EXPECT_LT(waves[0], 26.1);
    EXPECT_GT(waves[1] - waves[0], 25.0);
    EXPECT_LT(waves[1] - waves[0], 26.1);
    EXPECT_EQ(GameModel::OpponentTactic, TacticTypes::Attack);
    const auto units = Enemies();
    ASSERT_GT(units.size(), 40u);
    // The oldest unit was there for a wave and got its attack order. The newest was made after the
    // second wave and has heard none.
    EXPECT_EQ(units.front()->GetComponent<Character>()->_action, &Character::ActionAttack);
    EXPECT_EQ(units.back()->GetComponent<Character>()->_action, &Character::ActionNoAction)
        << "units made after the last wave wait for the next";
}

}  // namespace
}  // namespace sf::test
