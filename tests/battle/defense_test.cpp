/*
 * Checks defending units: where the post lies, how a guard stands there, and when it leaves to
 * fight. Most tests get their unit from Guard, which sets up both castle anchors, spawns the unit
 * and gives the defend order, then move or place an enemy and let search ticks pass. Enemies come
 * without an agent, so distances stay as set. Both the orders and the unit lists are shared
 * through GameModel, so tests with several cases reset the world before each of them.
 */
#include <functional>

#include "battle/castle_visuals.h"
#include "battle_fixture.h"
#include "platform/core/random.h"

namespace sf::test {
namespace {

class DefenseTest : public BattleTest {
  protected:
    // A player guard standing at its post at the origin, facing the opponent's post along +X.
    Character* Guard(float minAttackDistance = 10.0f) {
        Castles({0, 0, 0}, {100, 0, 0});
        UnitSpec s;
        s.minAttackDistance = minAttackDistance;
        s.damage = 30.0f;
        // With a range of 0 the post is the anchor itself, which is also where the unit spawns, so
        // the single Step after the order is enough to arrive.
        s.character = {{"defenseRange", 0.0f}};
        Character* guard = Spawn(s);
        Step();
        GameModel::OnPlayerSelectDefenseInvoke();
        Step();
        return guard;
    }
    Character* StandingEnemy(const glm::vec3& at) {
        UnitSpec e;
        e.enemy = true;
        e.position = at;
        e.withAgent = false;  // stays where the test puts it
        return Spawn(e);
    }
};

TEST_F(DefenseTest, PostIsDrawnInTheSquareAroundTheOwnAnchor) {
    Castles({10, 1, -20}, {90, 0, 0});
    UnitSpec player;
    player.character = {{"defenseRange", 8.0f}};
    Character* p = Spawn(player);
    UnitSpec opponent = player;
    opponent.enemy = true;
    Character* o = Spawn(opponent);
    Step();
    // The same seed is set twice: first to read the two values, then again so that the order draws
    // the same ones, x before z. Anything else drawing a number in between would break the match.
    Random::InitState(7);
    const float r1 = Random::value(), r2 = Random::value();
    Random::InitState(7);
    GameModel::OnPlayerSelectDefenseInvoke();
    // The range is the side of the square, centred on the anchor: for x = 10 and range 8 the post
    // lies between 6 and 14. Height comes from the anchor unchanged.
    EXPECT_FLOAT_EQ(p->defensePos.x, 10.0f + 4.0f - r1 * 8.0f);
    EXPECT_FLOAT_EQ(p->defensePos.y, 1.0f);
    EXPECT_FLOAT_EQ(p->defensePos.z, -20.0f + 4.0f - r2 * 8.0f);
    EXPECT_EQ(p->_action, &Character::ActionRunToDefense);
    EXPECT_EQ(o->_action, &Character::ActionNoAction) << "the opponent heard nothing";
    GameModel::OnOpponentSelectDefenseInvoke();
    EXPECT_LE(std::abs(o->defensePos.x - 90.0f), 4.0f);
    EXPECT_LE(std::abs(o->defensePos.z), 4.0f);
}

TEST_F(DefenseTest, ArrivedGuardFacesTheOtherSideAndStands) {
    Character* guard = Guard();
    EXPECT_EQ(guard->_action, &Character::ActionDefenseIdle);
    EXPECT_TRUE(guard->agent->isStopped);
    EXPECT_EQ(guard->animators.front()->currentStateName(), "Idle");
    const glm::vec3 e = guard->transform().eulerAngles();
    // A yaw of 90 degrees looks along +X, towards the opponent's anchor; pitch and roll stay 0 so
    // the unit stands upright.
    EXPECT_NEAR(e.y, 90.0f, 0.01f);
    EXPECT_NEAR(e.x, 0.0f, 0.01f);
    EXPECT_NEAR(e.z, 0.0f, 0.01f);
}

TEST_F(DefenseTest, EngagesAtTwentyFiveFromTheUnitNotBeyond) {
    struct Case {
        float distance;
        bool engages;
    };
    // The limit of 25 is included. The guard's own minAttackDistance is 10 here, so this is not
    // what decides when it leaves its post.
    for (const Case c : {Case{25.0f, true}, Case{25.01f, false}}) {
        SCOPED_TRACE(c.distance);
        World::Reset();
        GameModel::InitGame();
        Character* guard = Guard();
        Character* enemy = StandingEnemy({0, 0, c.distance});
        StepSeconds(0.5f);  // one search tick
        if (c.engages) {
            EXPECT_EQ(guard->_action, &Character::ActionAttack);
            EXPECT_EQ(guard->currentTarget.get(), &enemy->gameObject());
        } else {
            EXPECT_EQ(guard->_action, &Character::ActionDefenseIdle);
            EXPECT_FALSE(guard->currentTarget);
        }
    }
}

TEST_F(DefenseTest, EmptyEnemyListKeepsGuarding) {
    Character* guard = Guard();
    StepSeconds(2.0f);
    EXPECT_EQ(guard->_action, &Character::ActionDefenseIdle);
}

// A stopped unit in the attack action holds still while its target is beyond the engage range
// and moves and fights again once the target comes within it.
TEST_F(DefenseTest, StoppedUnitReEngagesOnlyWithinEngageRange) {
    struct Case {
        const char* how;
        // A function rather than a ready unit, because the unit has to be made after the world is
        // reset and the enemy placed.
        std::function<Character*()> stop;
    };
    const Case cases[] = {
        {"arrived at its post, then ordered to attack",
         [this] {
             Character* u = Guard(30.0f);
             GameModel::OnPlayerSelectAttackInvoke();
             return u;
         }},
        {"walking to attack, then ordered to stand idle",
         [this] {
             UnitSpec s;
             s.minAttackDistance = 30.0f;
             s.damage = 30.0f;
             Character* u = Spawn(s);
             Step();
             GameModel::OnPlayerSelectAttackInvoke();
             StepSeconds(0.5f);
             // The idle order stops the agent in mid-walk, so this unit comes to rest somewhere
             // other than where it spawned.
             GameModel::OnPlayerSelectIdleInvoke();
             return u;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        World::Reset();
        GameModel::InitGame();
        Character* enemy = StandingEnemy({40, 0, 0});
        Character* unit = c.stop();
        StepSeconds(0.5f);  // a stopped agent brakes to rest
        // Measured after braking; taken earlier, the last bit of sliding would count as movement.
        const glm::vec3 held = unit->transform().position();
        StepSeconds(2.0f);
        EXPECT_LT(glm::distance(unit->transform().position(), held), 0.01f);
        EXPECT_TRUE(unit->agent->isStopped);
        EXPECT_EQ(enemy->lives, 100.0f);

        // Placed relative to where the unit came to rest, 15 away and so well inside its 30,
        // whichever way it was stopped.
        enemy->transform().SetPosition(held + glm::vec3(15, 0, 0));
        StepSeconds(1.0f);
        EXPECT_FALSE(unit->agent->isStopped);
        EXPECT_GT(unit->transform().position().x, held.x + 1.0f);
        StepSeconds(6.0f);
        EXPECT_LT(enemy->lives, 100.0f) << "it reached the enemy and fought";
        EXPECT_TRUE(unit->animators.front()->GetBool("Attacking"));
    }
}

TEST_F(DefenseTest, DefendOrderWithoutCastleAnchorsChangesNothing) {
    // Castles is not called here, so there is no anchor to take a post from, and the order must
    // leave the action as it was.
    Character* unit = Spawn(UnitSpec{});
    Step();
    GameModel::OnPlayerSelectDefenseInvoke();
    Step();
    EXPECT_EQ(unit->_action, &Character::ActionNoAction);
}

}  // namespace
}  // namespace sf::test
