// Gold on the battle ground: deposits, fields, clearing markers, buckets and the miner's loop.
#include <algorithm>

#include "battle/enemy_spawner.h"
#include "battle/gold_resource.h"
#include "battle_fixture.h"

namespace sf::test {
namespace {

// Checks the gold economy by building a small stage by hand, stepping it, and reading the shared
// lists and totals on GameModel and EnemySpawner. A deposit joins GameModel::GoldResources once it
// has been stepped; a miner put to work joins its side's collector list, drains the deposit,
// carries the bucket home and is paid there. The helpers keep the order this needs: a deposit is
// stepped before its amount is set, and a miner is stepped before it is sent off. The totals are
// static, so the tests that measure pay zero them first.
class GoldTest : public BattleTest {
  protected:
    // The amount is written after the step because a starting deposit picks a random one, which
    // would replace a value set earlier. The step also moves everything else on the stage on by a
    // frame.
    GoldResource* Deposit(const glm::vec3& at, float remaining) {
        Object* o = Object::Create("Gold");
        o->transform().SetPosition(at);
        auto* g = o->AddComponent<GoldResource>();
        g->_container = Object::Create("Nugget", o);
        Step();  // it starts and registers
        g->_resourceRemaining = remaining;
        return g;
    }
    // Compares addresses only and never reads through o, so it can still be asked about an object
    // that has just been removed.
    static bool Listed(const Object* o) {
        const auto& l = GameModel::GoldResources;
        return std::any_of(l.begin(), l.end(), [o](const Ref<Object>& r) { return r.get() == o; });
    }
    static bool Working(const Character* c, const UnitList& list) {
        return std::any_of(list.begin(), list.end(),
                           [c](const Ref<Object>& r) { return r.get() == &c->gameObject(); });
    }
    // A null gate gives a miner with nowhere to deliver. The step lets the new character start
    // before its first action is set.
    Character* Miner(const glm::vec3& at, bool enemy, Object* gate) {
        UnitSpec s;
        s.position = at;
        s.enemy = enemy;
        s.type = UnitTypes::GoldMiner;
        s.speed = 8.0f;
        s.character = {{"_goldCollector", true}};
        Character* c = Spawn(s);
        c->SetResourceGatePosition(gate);
        Step();
        c->StartActionRunToResources();
        return c;
    }
};

TEST_F(GoldTest, DepositsStartRandomShrinkAndVanishBelowZero) {
    Object* o = Object::Create("Gold");
    auto* g = o->AddComponent<GoldResource>();
    g->_container = Object::Create("Nugget", o);
    Step();
    EXPECT_TRUE(Listed(o));
    EXPECT_GE(g->_resourceRemaining, 0.3f);
    EXPECT_LE(g->_resourceRemaining, 1.3f);

    struct Scale {
        float remaining, scale;
    };
    // The expected scales follow 0.3 + 0.7 * remaining, held at 1: 0.5 gives 0.65, an empty
    // deposit still shows at 0.3, and 1.3 would give 1.21 but is cut to 1.
    for (const Scale c : {Scale{1.3f, 1.0f}, Scale{1.0f, 1.0f}, Scale{0.5f, 0.65f}, Scale{0.0f, 0.3f}}) {
        g->_resourceRemaining = c.remaining;
        g->UpdateScale();
        EXPECT_NEAR(g->_container->transform().localScale().x, c.scale, 1e-5f) << c.remaining;
    }
    // Mined down to exactly 0 the deposit stays; the next drain below 0 removes it.
    Time::deltaTime = 0.0f;
    // With no time passing the drain takes nothing, so the amount is still exactly 0 after the
    // call; a sixtieth of a second is then enough to go below.
    g->_resourceRemaining = 0.0f;
    g->CollectResource();
    EXPECT_TRUE(Listed(o));
    Time::deltaTime = 1.0f / 60.0f;
    g->CollectResource();
    EXPECT_FALSE(Listed(o));
    Step();
    EXPECT_EQ(World::FindObjectsOfType<GoldResource>().size(), 0u);
}

TEST_F(GoldTest, FieldsScatterEightAndMarkersClearTheOnesNearThem) {
    WriteTemplate("Game/Gold/Gold0", {{"name", "Gold0"}, {"components", {{{"type", "GoldResource"}}}}});
    Object* field = Object::Create("Field");
    field->transform().SetPosition({100, 0, 0});
    field->AddComponent<GoldField>()->radius = 10.0f;
    // Two steps leave room for the field to start and then for the deposits it creates to start
    // and register.
    Step(2);
    ASSERT_EQ(GameModel::GoldResources.size(), 8u);
    for (const auto& d : GameModel::GoldResources) {
        const glm::vec3 p = d->transform().position() - glm::vec3(100, 0, 0);
        // The larger of the two offsets is what counts, so the field is a square of half side 10
        // and a corner deposit may lie about 14.1 from the centre.
        EXPECT_LE(std::max(std::abs(p.x), std::abs(p.z)), 10.0f);
        EXPECT_EQ(p.y, 0.0f);
    }

    Deposit({0, 0, 0}, 1.0f);
    Deposit({4.9f, 0, 0}, 1.0f);
    Deposit({0, 0, 5.0f}, 1.0f);
    Object* marker = Object::Create("Clearing");
    marker->AddComponent<RemoveCloseGold>();
    Step();
    // Eight from the field and three placed here make 11, less the two at 0 and 4.9. The field's
    // nearest possible deposit is at x = 90, far out of the marker's reach.
    EXPECT_EQ(GameModel::GoldResources.size(), 9u) << "two within 5 gone, the one at 5 kept";
    // The marker works once, not every frame: this deposit is only 1 away from it and still brings
    // the count from 9 to 10.
    Deposit({1, 0, 0}, 1.0f);
    Step();
    EXPECT_EQ(GameModel::GoldResources.size(), 10u) << "a deposit after the marker stays";
}

TEST_F(GoldTest, BucketFillsBetweenItsPoses) {
    Object* bucket = Object::Create("Bucket");
    auto* b = bucket->AddComponent<ResourceBucketVisuals>();
    b->_fill = Object::Create("Fill", bucket);
    b->_posEmpty = {0, 0, 0};
    b->_posFull = {0, 2, 0};
    b->_scaleEmpty = {1, 0, 1};
    b->_scaleFull = {1, 1, 1};
    // Begins with the fill at full size, so the zero height after the step has to come from the
    // bucket's own start.
    b->_fill->transform().SetLocalScale({1, 1, 1});
    Step();
    EXPECT_EQ(b->_fill->transform().localScale().y, 0.0f) << "empty when it starts";
    // One middle value and one past each end: 2 counts as 1 and -1 as 0, so the height goes 1, 2,
    // 0 and the scale 0.5, 1, 0.
    for (const float p : {0.5f, 2.0f, -1.0f}) {
        b->SetFillPercent(p);
        const float t = std::clamp(p, 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(b->_fill->transform().localPosition().y, 2.0f * t);
        EXPECT_FLOAT_EQ(b->_fill->transform().localScale().y, t);
    }
}

TEST_F(GoldTest, AMinersWholeLoopEndsInASoldier) {
    Castles({-10, 0, 0}, {60, 0, 0});
    Object* gate = Object::Create("Gate");
    GoldResource* gold = Deposit({20, 0, 0}, 1.0f);
    // Held as a Ref because the deposit is destroyed later in the loop; the Ref then tests false,
    // while the raw gold pointer must not be used any more.
    const Ref<Object> deposit(&gold->gameObject());
    GameModel::Gold = 0;
    Character* miner = Miner({0, 0, 0}, false, gate);
    EXPECT_TRUE(Working(miner, GameModel::PlayerGoldCollectors));

    ASSERT_TRUE(StepUntil([&] { return miner->_action == &Character::ActionCollectResource; }));
    EXPECT_LT(glm::distance(miner->transform().position(), glm::vec3(20, 0, 0)), 4.0f);
    // 0.99 of a bucket at 0.1 a second: 9.9 s of mining, then home.
    StepSeconds(9.8f);
    EXPECT_EQ(miner->_action, &Character::ActionCollectResource);
    StepSeconds(0.2f);
    EXPECT_EQ(miner->_action, &Character::ActionBringResourceToCastle);
    EXPECT_GE(miner->_collectedGold, 0.99f);
    // The deposit loses a tenth of what the bucket gains: 9.9 s at 0.01 a second is 0.099.
    EXPECT_NEAR(gold->_resourceRemaining, 1.0f - 0.099f, 0.002f);
    ASSERT_TRUE(StepUntil([&] { return GameModel::Gold > 0; }));
    EXPECT_GE(GameModel::Gold, 20);
    EXPECT_LE(GameModel::Gold, 34);
    EXPECT_EQ(miner->_collectedGold, 0.0f);
    EXPECT_EQ(miner->_action, &Character::ActionRunToResources) << "back for more";

    // Half a bucket when the last deposit runs out: the half is carried home in full.
    ASSERT_TRUE(StepUntil([&] { return miner->_action == &Character::ActionCollectResource; }));
    StepSeconds(5.0f);
    // At 0.01 a second this lasts 0.1 s, so the deposit is gone within the next 0.2 s, with the
    // bucket about half full.
    gold->_resourceRemaining = 0.001f;
    StepSeconds(0.2f);
    EXPECT_FALSE(deposit);
    const int32_t before = GameModel::Gold;
    ASSERT_TRUE(StepUntil([&] { return GameModel::Gold > before; }));
    // The same 20 to 34 as for a full bucket: the pay does not shrink with the fill.
    EXPECT_GE(GameModel::Gold - before, 20);
    EXPECT_LE(GameModel::Gold - before, 34);
    // Nothing left to mine: a soldier of its side's standing order, off the miners' list.
    EXPECT_FALSE(miner->_goldCollector);
    EXPECT_FALSE(Working(miner, GameModel::PlayerGoldCollectors));
    EXPECT_EQ(miner->_action, &Character::ActionRunToDefense);
}

TEST_F(GoldTest, OpponentMinersPayTheOpponentAndMinersWithoutAHomeBecomeSoldiers) {
    Castles({-10, 0, 0}, {60, 0, 0});
    Object* gate = Object::Create("Spawn");
    gate->transform().SetPosition({30, 0, 0});
    Deposit({24, 0, 0}, 1.0f);
    GameModel::OnOpponentSelectAttackInvoke();  // a soldier now attacks
    EnemySpawner::Gold = 0.0f;
    GameModel::Gold = 0;
    Character* enemy = Miner({30, 0, 0}, true, gate);
    // Two full buckets take only about 0.2 of the deposit's 1.0, so neither miner stops for lack
    // of gold.
    Character* homeless = Miner({18, 0, 0}, false, nullptr);
    EXPECT_TRUE(Working(enemy, GameModel::EnemyGoldCollectors));
    EXPECT_FALSE(Working(enemy, GameModel::PlayerGoldCollectors));
    ASSERT_TRUE(StepUntil([&] { return EnemySpawner::Gold > 0.0f; }, 60 * 30));
    EXPECT_GE(EnemySpawner::Gold, 20.0f);
    EXPECT_LE(EnemySpawner::Gold, 34.0f);
    EXPECT_EQ(GameModel::Gold, 0);
    // The player's miner had nowhere to go with its full bucket.
    EXPECT_FALSE(homeless->_goldCollector);
    EXPECT_FALSE(Working(homeless, GameModel::PlayerGoldCollectors));
    // The attack order above went to the opponent alone, so the player's former miner runs to
    // defend.
    EXPECT_EQ(homeless->_action, &Character::ActionRunToDefense);

    // Killed while working: off the list.
    enemy->lives = 0.0f;
    Step(3);
    EXPECT_EQ(GameModel::LiveCount(GameModel::EnemyGoldCollectors), 0u);
}

// The opponent trains miners while fewer than its least number are at work: the miners at work
// are the ones the mining loop lists, so one sent to attack is one to replace.
TEST_F(GoldTest, TheOpponentReplacesMinersThatStopWorking) {
    Castles({-10, 0, 0}, {60, 0, 0});
    Object* gate = Object::Create("Spawn");
    gate->transform().SetPosition({30, 0, 0});
    Deposit({24, 0, 0}, 1.3f);
    auto* commander = Object::Create("Commander")->AddComponent<EnemySpawner>();
    commander->_spawnPos = gate;
    // With one other unit on offer, a choice that is not a miner can be checked by name.
    commander->_unitTypes = {UnitTypes::Giant};
    commander->_minGoldMiners = 2;
    commander->_additionalGoldMinerChance = 1.0f;  // never a miner beyond the least number
    Step();  // the commander starts and makes its lists anew
    auto choice = [&] {
        commander->StartBuildNextUnit();
        return commander->_currentUnitInfo->PrefabPath;
    };
    // Both miners are made after the commander's first step, so the lists it makes anew then
    // cannot lose them.
    Character* first = Miner({30, 0, 0}, true, gate);
    EXPECT_EQ(choice(), "Units/GoldMiner");
    Miner({30, 0, 2}, true, gate);
    EXPECT_EQ(GameModel::LiveCount(GameModel::EnemyGoldCollectors), 2u);
    EXPECT_EQ(choice(), "Units/Giant");
    // The first miner is alive but no longer mining, so the count falls from 2 to 1, below the
    // least number, and a miner is chosen again.
    first->OnAttackStart();
    EXPECT_EQ(GameModel::LiveCount(GameModel::EnemyGoldCollectors), 1u);
    EXPECT_EQ(choice(), "Units/GoldMiner");
}

}  // namespace
}  // namespace sf::test
