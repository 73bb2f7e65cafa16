/*
 * Runs units frame by frame and checks how they die, deal damage, choose targets, follow orders
 * and show their health bar, dust and materials. A typical test spawns units from a UnitSpec,
 * steps once so that they start, sends an order through a GameModel Invoke call, steps on and
 * reads the Character's fields. Orders reach units through events kept per side, and unit lists
 * and kill counts are static. Tests that run several battles in a loop therefore reset the world
 * and the game model at the start of each round.
 */
#include <algorithm>

#include "battle/manager.h"
#include "battle/target_search.h"
#include "battle_fixture.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/ui/slider.h"

namespace sf::test {
namespace {

class CharacterTest : public BattleTest {
  protected:
    // Compares whole names over all objects in the world. The effect prototype itself is not
    // counted, as the survivors' cases expect 0.
    static int CountNamed(const std::string& name) {
        const auto all = World::Objects();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](Object* o) { return o->name() == name; }));
    }
    // A reference may be empty or may still point at an object marked as destroyed, so both are
    // tested, the empty one first.
    static bool Alive(const Ref<Object>& o) { return o && !o->isDestroyed(); }
};

TEST_F(CharacterTest, DiesOnlyBelowOneAndLeavesItsSide) {
    // The limit is 1, not 0: a unit with exactly 1.0 lives goes on, one with 0.99 dies. Both sides
    // are tried, because each has its own lists and only enemy deaths are counted.
    struct Case {
        float lives;
        bool enemy;
        bool dies;
    };
    for (const Case c : {Case{1.0f, true, false}, Case{0.99f, true, true}, Case{0.99f, false, true},
                         Case{1.0f, false, false}}) {
        SCOPED_TRACE(testing::Message() << "lives " << c.lives << " enemy " << c.enemy);
        World::Reset();
        GameModel::InitGame();
        // Set by hand next to the two resets, so that a kill from the round before cannot reach
        // the check below.
        Manager::enemiesKilled = 0;
        Object* effect = Prototype({{"name", "Splat"}});
        UnitSpec spec;
        spec.enemy = c.enemy;
        spec.lives = c.lives;
        spec.position = {3, 0, 5};
        Character* unit = Spawn(spec);
        unit->dieParticles = effect;
        // Taken before stepping, because the unit may be destroyed in those frames and the plain
        // pointer must not be used afterwards.
        Ref<Object> obj = &unit->gameObject();
        Step(3);
        EXPECT_EQ(Alive(obj), !c.dies);
        const UnitList& troops = c.enemy ? GameModel::EnemyTroops : GameModel::PlayerTroops;
        const UnitList& all = c.enemy ? GameModel::EnemyAllUnits : GameModel::PlayerAllUnits;
        EXPECT_EQ(troops.size(), c.dies ? 0u : 1u);
        EXPECT_EQ(all.size(), c.dies ? 0u : 1u);
        EXPECT_EQ(Manager::enemiesKilled, c.dies && c.enemy ? 1 : 0);
        // An assertion, since the lookup below would give nothing to read a position from if the
        // effect were missing.
        ASSERT_EQ(CountNamed("Splat"), c.dies ? 1 : 0);
        if (c.dies) {
            const glm::vec3 at = Object::Find("Splat")->transform().position();
            EXPECT_NEAR(at.x, 3.0f, 1e-4f);
            // The unit stood at height 0, so the effect appears 4 above it, at (3, 4, 5).
            EXPECT_NEAR(at.y, 4.0f, 1e-4f);
            EXPECT_NEAR(at.z, 5.0f, 1e-4f);
        }
    }
}

TEST_F(CharacterTest, TwoAttackersBringingLivesBelowOneCauseOneDeath) {
    Object* effect = Prototype({{"name", "Splat"}});
    UnitSpec target;
    target.enemy = true;
    // After the first hit 1.6 - 0.5 = 1.1 lives are left, which is not yet death; the second
    // brings it to 0.6. Death has to be handled once even though two attackers contribute to it.
    target.lives = 1.6f;  // each attacker takes 0.5 a frame: both together kill in one frame
    target.position = {0, 0, 0};
    Character* victim = Spawn(target);
    victim->dieParticles = effect;
    for (float z : {-1.5f, 1.5f}) {
        UnitSpec a;
        a.damage = 30.0f;
        a.position = {0, 0, z};
        // With no refresh delay the attackers find their target at once, which the few frames
        // stepped below rely on.
        a.character = {{"_aiRefresh", 0.0f}};
        Spawn(a);
    }
    Step();
    GameModel::OnPlayerSelectAttackInvoke();
    // More frames than the kill needs, so a second death of the same unit would show up in the
    // counts.
    Step(4);
    EXPECT_EQ(Manager::enemiesKilled, 1);
    EXPECT_EQ(CountNamed("Splat"), 1);
    EXPECT_TRUE(GameModel::EnemyTroops.empty());
}

TEST_F(CharacterTest, DamageMultipliers) {
    using U = UnitTypes;
    struct Case {
        U attacker, target;
        float factor;
    };
    // The factor depends on the ordered pair: Archer on Bot is 2 but Bot on Archer is 1. Alien
    // kinds are separate targets, so the Skeleton's 6 against Bot does not carry over to BotAlien.
    const Case cases[] = {
        {U::Archer, U::Bot, 2.0f},       {U::Archer, U::Cavalry, 0.5f},
        {U::ShieldKnight, U::Bot, 2.0f}, {U::Cavalry, U::Archer, 2.0f},
        {U::Skeleton, U::Bot, 6.0f},     {U::Skeleton, U::BotAlien, 1.0f},
        {U::Bot, U::Archer, 1.0f},       {U::Archer, U::Archer, 1.0f},
        {U::Cavalry, U::Cavalry, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Character::DamageMultiplier(c.attacker, c.target), c.factor)
            << static_cast<int>(c.attacker) << " on " << static_cast<int>(c.target);

    // In a fight: damage per second × factor × frame time, frame after frame.
    for (const Case& c : {cases[1], cases[4], cases[0]}) {
        World::Reset();
        GameModel::InitGame();
        UnitSpec victim;
        victim.enemy = true;
        victim.type = c.target;
        // Enough to outlast the strongest pair tried: factor 6 takes 360 lives in the second that
        // is stepped.
        victim.lives = 1000.0f;
        Character* v = Spawn(victim);
        UnitSpec hitter;
        hitter.type = c.attacker;
        hitter.damage = 60.0f;
        hitter.position = {0, 0, -1.5f};
        hitter.character = {{"_aiRefresh", 0.0f}};
        Spawn(hitter);
        Step();
        GameModel::OnPlayerSelectAttackInvoke();
        Step(60);
        // One frame deals 60 / 60 × factor, that is 1 × factor. The tolerance is a hundredth of
        // this, so a single frame too many or too few would fail.
        EXPECT_NEAR(1000.0f - v->lives, 60.0f * c.factor, 0.01f * c.factor)
            << static_cast<int>(c.attacker) << " on " << static_cast<int>(c.target);
    }
}

TEST_F(CharacterTest, AttackSearchKeepsACloseTargetAndTakesTheFirstWithinTwo) {
    // Objects lie on the X axis and the search starts at the origin, so x is the distance.
    auto at = [](float x) {
        Object* o = Object::Create("E");
        o->transform().SetPosition({x, 0, 0});
        return o;
    };
    struct Case {
        const char* what;
        std::vector<float> list;  // distances from the searcher, in list order
        int current;              // index into list, -1 for none
        int expected;
    };
    // A current target at 2 or less is kept even if another is nearer. Otherwise the list is read
    // in order and the first entry within 2 ends the search: for 5, 1, 0.5 the result is the one
    // at 1, and 0.5 is never considered. If none is that close, the smallest distance wins.
    const Case cases[] = {
        {"current within 2 stays", {1.5f, 1.0f}, 0, 0},
        {"current at 2 exactly stays", {2.0f, 1.0f}, 0, 0},
        {"current beyond 2 loses to a nearer one", {2.5f, 1.0f}, 0, 1},
        {"the first within 2 stops switching", {5.0f, 1.0f, 0.5f}, -1, 1},
        {"none within 2: the nearest", {5.0f, 3.0f, 4.0f}, -1, 1},
        {"ties go to the earlier entry", {3.0f, 3.0f}, -1, 0},
        {"a far current is replaced by the nearest", {9.0f, 4.0f, 3.0f}, 0, 2},
    };
    for (const Case& c : cases) {
        UnitList list;
        std::vector<Object*> objs;
        for (float d : c.list) {
            objs.push_back(at(d));
            list.push_back(objs.back());
        }
        // The current target is the same object as its list entry, not a copy at the same place;
        // -1 turns into null.
        Object* current = c.current < 0 ? nullptr : objs[static_cast<size_t>(c.current)];
        EXPECT_EQ(AttackTargetSearch({0, 0, 0}, list, current),
                  objs[static_cast<size_t>(c.expected)])
            << c.what;
    }
    // An empty reference in the list must be passed over, leaving the object at 7 as the answer.
    UnitList withDead{Ref<Object>(), Ref<Object>(at(7.0f))};
    EXPECT_EQ(AttackTargetSearch({0, 0, 0}, withDead, nullptr), withDead[1].get());
    EXPECT_EQ(AttackTargetSearch({0, 0, 0}, {}, nullptr), nullptr);
}

TEST_F(CharacterTest, AttackOrderWithoutEnemyRunsInPlaceThenWalksToTheFirstFound) {
    UnitSpec s;
    s.minAttackDistance = 30.0f;
    Character* unit = Spawn(s);
    Step();
    GameModel::OnPlayerSelectAttackInvoke();
    StepSeconds(1.0f);
    EXPECT_FALSE(unit->currentTarget);
    // The running animation plays although there is no target and the unit has not moved.
    EXPECT_EQ(unit->animators.front()->currentStateName(), "Running");
    EXPECT_NEAR(glm::length(unit->transform().position()), 0.0f, 1e-4f);
    // The attack order widens the agent's stopping distance by 2 over the value it was spawned
    // with.
    EXPECT_EQ(unit->agent->stoppingDistance, s.stoppingDistance + 2.0f);

    UnitSpec e;
    e.enemy = true;
    e.position = {20, 0, 0};
    Character* enemy = Spawn(e);
    // No new order is given: the unit is still in its attack action and has to find the newcomer
    // by itself.
    StepSeconds(1.0f);
    EXPECT_EQ(unit->currentTarget.get(), &enemy->gameObject());
    EXPECT_GT(unit->transform().position().x, 0.5f);
}

TEST_F(CharacterTest, AttackAimFollowsTheTargetAfterAnyOtherDestination) {
    // The turn leaves out an aim the agent already holds: a destination from another action
    // in between must not be taken for it.
    Castles({-10, 0, 0}, {10, 0, 0});
    Character* unit = Spawn(UnitSpec{});
    UnitSpec e;
    e.enemy = true;
    e.position = {15, 0, 5};
    Character* enemy = Spawn(e);
    // Height is left out, so only the place on the ground is compared.
    auto aimedAtEnemy = [&] {
        const glm::vec3 d = unit->agent->destination(), t = enemy->transform().position();
        return d.x == t.x && d.z == t.z;
    };
    Step();
    GameModel::OnPlayerSelectAttackInvoke();
    StepSeconds(1.0f);
    ASSERT_EQ(unit->currentTarget.get(), &enemy->gameObject());
    EXPECT_TRUE(aimedAtEnemy());
    GameModel::OnPlayerSelectDefenseInvoke();
    Step();
    EXPECT_FALSE(aimedAtEnemy()) << "walking to its post";
    // The enemy has not moved since the first attack order. A unit that set its aim only when the
    // target moves would keep walking to its post.
    GameModel::OnPlayerSelectAttackInvoke();
    Step();
    EXPECT_TRUE(aimedAtEnemy()) << "the same target, standing where it stood";
    enemy->transform().SetPosition({14, 0, 4});
    Step();
    EXPECT_TRUE(aimedAtEnemy()) << "the target moved";
}

TEST_F(CharacterTest, DustPlaysWhileTheUnitWalksAndStopsWhileItStrikes) {
    Character* unit = Spawn(UnitSpec{});
    auto* dust = Object::Create("dust", &unit->gameObject())->AddComponent<ParticleSystem>();
    UnitSpec e;
    e.enemy = true;
    e.position = {6, 0, 0};
    Character* enemy = Spawn(e);
    Step();
    GameModel::OnPlayerSelectAttackInvoke();
    // Long enough to have picked the target, short enough to be still on the way across the 6
    // units.
    StepSeconds(0.6f);
    ASSERT_EQ(unit->currentTarget.get(), &enemy->gameObject());
    EXPECT_TRUE(dust->isPlaying()) << "walking to the target";
    StepSeconds(3.0f);
    ASSERT_TRUE(unit->animators.front()->GetBool(kAttackingParameter));
    EXPECT_FALSE(dust->isPlaying()) << "striking";
    enemy->transform().SetPosition({60, 0, 0});  // beyond the engage range
    // A single frame is enough: the dust must come back as soon as the target is out of range,
    // without waiting for another search.
    Step();
    EXPECT_TRUE(dust->isPlaying()) << "walking again";
}

TEST_F(CharacterTest, GiantLinesFollowTheUnitsNameAsItChanges) {
    Character* unit = Spawn(UnitSpec{});
    UnitSpec e;
    e.enemy = true;
    e.position = {40, 0, 0};  // beyond the engage range: the unit walks to it
    Spawn(e);
    Step();
    GameModel::OnPlayerSelectAttackInvoke();
    StepSeconds(0.5f);
    // Back to a name answered before, too: the answer must follow each change.
    for (const char* name : {"Knight", "Giant(Clone)", "Knight", "Giant(Clone)", "", "Giant"}) {
        unit->gameObject().SetName(name);
        const size_t before = log->Count("GiantGoingTo2");
        Step();
        // The walking unit logs one line a frame while its name begins with "Giant" and none
        // otherwise. The comparison gives 1 or 0, which is the number of new lines expected; for
        // the empty name find returns npos, hence 0.
        EXPECT_EQ(log->Count("GiantGoingTo2") - before, std::string(name).find("Giant") == 0)
            << "named '" << name << "'";
    }
}

TEST_F(CharacterTest, HealthBarShowsOnlyOnAnAttackTickAfterBeingHurt) {
    Castles({0, 0, 0}, {100, 0, 0});
    UnitSpec s;
    // A range of 0 puts the post exactly on the castle anchor. Here that is the origin, where the
    // unit already stands, so it goes idle without a walk.
    s.character = {{"defenseRange", 0.0f}};
    Character* unit = Spawn(s);
    Step();
    EXPECT_FALSE(unit->health->activeSelf());
    EXPECT_FALSE(unit->selectedObject->activeSelf());
    GameModel::OnPlayerSelectDefenseInvoke();
    // Hurt while defending, so the checks that follow separate the two conditions: damage alone
    // does not show the bar, an attack tick must come as well.
    unit->lives = 40.0f;
    StepSeconds(2.0f);
    EXPECT_EQ(unit->_action, &Character::ActionDefenseIdle);
    EXPECT_FALSE(unit->health->activeSelf()) << "defending units keep the bar hidden";
    EXPECT_FALSE(unit->healthbar) << "a bar is built only when first shown";
    GameModel::OnPlayerSelectAttackInvoke();
    StepSeconds(0.5f);
    ASSERT_TRUE(unit->health->activeSelf());
    ASSERT_TRUE(unit->healthbar);
    EXPECT_EQ(unit->healthbar->parent(), unit->health.get());
    Slider* bar = unit->healthbar->GetComponent<Slider>();
    // The bar's maximum is the lives the unit was spawned with, not the 40 it has when the bar is
    // made.
    EXPECT_EQ(bar->maxValue, 100.0f);
    EXPECT_EQ(bar->value(), 40.0f);
}

// The bar turns to read from the camera only while it is shown: hidden bars cost nothing, and
// a bar faces the right way in the very frame it appears.
TEST_F(CharacterTest, HealthBarTurnsFromTheCameraOnlyWhileShown) {
    Object* cam = Object::Create("Main Camera");
    cam->AddComponent<Camera>();
    cam->transform().SetPosition({0, 10, -20});
    Character* unit = Spawn(UnitSpec{});
    Step();
    GameModel::OnPlayerSelectAttackInvoke();
    // Taken while the bar is hidden. The unit is unhurt during the next second, so the bar stays
    // hidden and its rotation must not change at all.
    const glm::quat hiddenTurn = unit->health->transform().rotation();
    StepSeconds(1.0f);
    EXPECT_EQ(unit->health->transform().rotation(), hiddenTurn) << "a hidden bar is not turned";

    unit->lives = 50.0f;
    // Stops at the first frame with the bar visible, so the check after it covers that very frame
    // and not a later one.
    StepUntil([&] { return unit->health->activeSelf(); });
    auto expectFacesAway = [&] {
        const glm::vec3 away = glm::normalize(unit->transform().position() -
                                              cam->transform().position());
        // Forward has to point the same way as the line from the camera to the unit, so the two
        // unit vectors have a dot product of 1.
        const glm::vec3 f = unit->health->transform().forward();
        EXPECT_NEAR(glm::dot(f, away), 1.0f, 1e-4f);
    };
    expectFacesAway();
    cam->transform().SetPosition({30, 5, 0});
    Step();
    expectFacesAway();
}

TEST_F(CharacterTest, GoldMinerFollowsAttackButIgnoresDefend) {
    Castles({0, 0, 0}, {100, 0, 0});
    UnitSpec s;
    s.character = {{"_goldCollector", true}};
    Character* miner = Spawn(s);
    Character* soldier = Spawn(UnitSpec{});
    Step();
    GameModel::OnPlayerSelectDefenseInvoke();
    // Read without a Step in between: an order changes the action inside the Invoke call itself.
    EXPECT_EQ(miner->_action, &Character::ActionNoAction);
    EXPECT_EQ(soldier->_action, &Character::ActionRunToDefense);
    GameModel::OnPlayerSelectAttackInvoke();
    EXPECT_EQ(miner->_action, &Character::ActionAttack);
    GameModel::OnPlayerSelectDefenseInvoke();
    EXPECT_EQ(miner->_action, &Character::ActionAttack) << "still a miner, so still deaf to defend";
}

TEST_F(CharacterTest, ListensOnlyToItsOwnSideUntilDisabled) {
    Character* player = Spawn(UnitSpec{});
    UnitSpec e;
    e.enemy = true;
    Character* enemy = Spawn(e);
    Step();
    GameModel::OnOpponentSelectAttackInvoke();
    EXPECT_EQ(player->_action, &Character::ActionNoAction);
    EXPECT_EQ(enemy->_action, &Character::ActionAttack);
    EXPECT_EQ(enemy->gameObject().tag(), "Enemy");
    // Switching the object off must remove its handler at once, which the count of 0 below
    // confirms for the player's event.
    player->gameObject().SetActive(false);
    GameModel::OnPlayerSelectAttackInvoke();
    EXPECT_EQ(player->_action, &Character::ActionNoAction);
    EXPECT_EQ(GameModel::OnPlayerAttackStart.HandlerCount(), 0u);
    World::Destroy(&enemy->gameObject());
    // The destroyed unit has to be off the opponent's event once this frame has run.
    Step();
    EXPECT_EQ(GameModel::OnOpponentAttackStart.HandlerCount(), 0u);
}

TEST_F(CharacterTest, OpponentUnitsTakeTheEnemyMaterial) {
    for (bool useEnemyMaterials : {true, false}) {
        World::Reset();
        GameModel::InitGame();
        UnitSpec s;
        s.enemy = true;
        Character* unit = Spawn(s);
        auto* body = unit->gameObject().AddComponent<MeshRenderer>();
        body->material.Edit().name = "Blue";
        // Renderers and material are filled in before the first Step, because that is the frame in
        // which an opponent unit swaps its material.
        unit->_renderers = {body};
        unit->_enemyMaterial.Edit().name = "Red";
        unit->_useEnemyMaterials = useEnemyMaterials;
        Step();
        EXPECT_EQ(body->material->name, useEnemyMaterials ? "Red" : "Blue");
    }
}

}  // namespace
}  // namespace sf::test
