/*
 * Steps a summoning wizard frame by frame and checks when its skeletons appear, which side they
 * join and when none come. The wizardSpawns flag marks the start and end of a summoning, and
 * growth of a side's troop list marks each skeleton. The wizard is on that list itself, so a count
 * of 1 means nothing was summoned.
 */
#include <vector>

#include "battle_fixture.h"
#include "platform/core/time.h"
#include "platform/ui/hud_fps.h"

namespace sf::test {
namespace {

class WizardTest : public BattleTest {
  protected:
    // `meter` decides whether a HUDFPS component exists in the world; without one the wizard never
    // starts to summon.
    Character* Wizard(bool enemy, int amount, bool meter) {
        if (meter) Object::Create("FPS")->AddComponent<HUDFPS>();
        UnitSpec sk;
        sk.name = "Skeleton";
        sk.type = UnitTypes::Skeleton;
        skeleton_ = Prototype(UnitJson(sk));
        UnitSpec w;
        w.name = "Wizard";
        w.enemy = enemy;
        w.type = UnitTypes::Wizard;
        w.position = {5, 0, 5};
        w.character = {
            {"wizard", true}, {"skeletonAmount", amount}, {"newSkeletonsWaitTime", 1.0f}};
        Character* c = Spawn(w);
        c->skeleton = skeleton_;
        c->_skeletonSpawnPos = Object::Create("SpawnPos", &c->gameObject());
        // Two units in front of the wizard; being a child, the point follows the wizard's position
        // and turn.
        c->_skeletonSpawnPos->transform().SetLocalPosition({0, 0, 2});
        return c;
    }
    Object* skeleton_ = nullptr;
};

TEST_F(WizardTest, SummonsOverFourSecondsThenRests) {
    Character* wizard = Wizard(false, 3, true);
    double began = -1, ended = -1;
    std::vector<double> created;
    const double start = Time::time;
    // Stops as soon as the summoning ends, so a second round cannot add to the list; 12 s is the
    // limit if it never begins or ends.
    while (Time::time - start < 12.0 && ended < 0) {
        const size_t before = GameModel::PlayerTroops.size();
        Step();
        // Records at most one time per frame, so two skeletons made together would leave the list
        // short and fail the count below.
        if (GameModel::PlayerTroops.size() > before) created.push_back(Time::time);
        if (began < 0 && wizard->wizardSpawns) {
            began = Time::time;
            EXPECT_TRUE(wizard->animators.front()->GetBool("Spawning"));
            EXPECT_TRUE(wizard->agent->isStopped);
        }
        if (began >= 0 && !wizard->wizardSpawns) ended = Time::time;
    }
    ASSERT_GE(began, 0.0) << "never summoned";
    ASSERT_EQ(created.size(), 3u);
    // The start and each event are seen only at frame ends, so a difference between them can be
    // off by a couple of frames.
    const double tolerance = 2.5 * kFrame;
    EXPECT_NEAR(created[0] - began, 0.5, tolerance);
    // Three skeletons share four seconds, 4/3 s apart after a first half second: 0.5, 1.83 and
    // 3.17. The phase itself ends at 5 s.
    EXPECT_NEAR(created[1] - began, 0.5 + 4.0 / 3.0, tolerance);
    EXPECT_NEAR(created[2] - began, 0.5 + 8.0 / 3.0, tolerance);
    EXPECT_NEAR(ended - began, 5.0, tolerance);
    EXPECT_FALSE(wizard->animators.front()->GetBool("Spawning"));
}

TEST_F(WizardTest, SkeletonsJoinTheWizardsSideAndAttack) {
    for (bool enemy : {false, true}) {
        SCOPED_TRACE(enemy ? "opponent wizard" : "player wizard");
        World::Reset();
        GameModel::InitGame();
        Character* wizard = Wizard(enemy, 1, true);
        const UnitList& side = enemy ? GameModel::EnemyTroops : GameModel::PlayerTroops;
        const UnitList& sideAll = enemy ? GameModel::EnemyAllUnits : GameModel::PlayerAllUnits;
        ASSERT_TRUE(StepUntil([&] { return side.size() == 2; }, 60 * 5));
        // The wizard joined the list first, so its skeleton is at index 1.
        Object* sk = side[1].get();
        ASSERT_NE(sk, nullptr);
        EXPECT_EQ(sideAll.size(), 2u);
        Character* c = sk->GetComponent<Character>();
        EXPECT_EQ(c->IsEnemy(), enemy);
        EXPECT_FLOAT_EQ(sk->transform().localScale().x, 1.7f);
        const glm::vec3 at = wizard->_skeletonSpawnPos->transform().position();
        EXPECT_LT(glm::distance(sk->transform().position(), at), 0.2f);
        // A new skeleton starts out idle, and its attack begins only after a short delay, hence
        // the second check 0.15 s later.
        EXPECT_EQ(c->_action, &Character::ActionNoAction);
        StepSeconds(0.15f);
        EXPECT_EQ(c->_action, &Character::ActionAttack) << "0.1 s after its creation";
    }
}

TEST_F(WizardTest, NeverSummonsWithoutAFrameRateMeter) {
    Character* wizard = Wizard(false, 3, false);
    bool summoned = false;
    // Ten seconds is well beyond the three within which a wizard with a meter is expected to
    // start.
    for (int i = 0; i < 60 * 10; ++i) {
        Step();
        summoned = summoned || wizard->wizardSpawns;
    }
    EXPECT_FALSE(summoned);
    EXPECT_EQ(GameModel::PlayerTroops.size(), 1u);
}

TEST_F(WizardTest, AnAmountOfZeroSummonsNothing) {
    Character* wizard = Wizard(false, 0, true);
    ASSERT_TRUE(StepUntil([&] { return wizard->wizardSpawns; }, 60 * 3));
    // The phase still begins and ends with nothing to create, and here it must finish within 3 s,
    // sooner than the 5 s it takes for three skeletons.
    ASSERT_TRUE(StepUntil([&] { return !wizard->wizardSpawns; }, 60 * 3));
    EXPECT_EQ(GameModel::PlayerTroops.size(), 1u);
}

}  // namespace
}  // namespace sf::test
