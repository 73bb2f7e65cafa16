/*
 * Follows arrows from the archer's animation to the hit, and energy balls from creation to impact
 * or expiry. The archer tests switch on the Attacking parameter and step frames until an arrow
 * appears, while the arrow tests mostly hand a collider straight to OnTriggerEnter. The ball tests
 * place units and let a ball find its own target. Objects expected to disappear are watched
 * through a Ref, which tests false once its object is destroyed.
 */
#include <cmath>

#include "battle/archer.h"
#include "battle/energy_ball.h"
#include "battle_fixture.h"
#include "platform/core/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sf::test {
namespace {

class ArcherTest : public BattleTest {
  protected:
    // An archer at the origin (turned by `yaw`) whose fighting animation lasts `cycle` seconds,
    // aiming at a target `targetAt` (or at its castle point when null).
    archer* Archer(float cycle, float yaw = 0.0f) {
        using nlohmann::json;
        // Gravity is off so that an arrow's velocity comes from the launch force alone and can be
        // compared with exact numbers.
        arrowProto_ = Prototype(
            {{"name", "Arrow"},
             {"components", json::array({{{"type", "Rigidbody"}, {"useGravity", false}},
                                         {{"type", "SphereCollider"}, {"isTrigger", true}},
                                         {{"type", "Arrow"}}})}});
        // A single looping state of the given length: normalizedTime grows by 1 every `cycle`
        // seconds, which lets a test set the rate of fire.
        json controller = {
            {"parameters", json::array({{{"name", "Attacking"}}})},
            {"states", json::array({{{"name", "Attacking"}, {"length", cycle}, {"loop", true}}})}};
        // The two refs are resolved by name, so Spawner and Held must match the names of the
        // children listed at the end.
        Object* proto = Prototype(
            {{"name", "Archer"},
             {"tag", "Knight"},
             {"rotation", {0, yaw, 0}},
             {"components",
              json::array(
                  {{{"type", "Character"}, {"UnitType", int(UnitTypes::Archer)}, {"lives", 50}},
                   {{"type", "Animator"}, {"controller", controller}},
                   {{"type", "archer"},
                    {"arrowSpawner", {{"ref", "Spawner"}}},
                    {"animationArrow", {{"ref", "Held"}}}}})},
             {"children", json::array({{{"name", "Spawner"}, {"position", {0, 1.5, 0.5}}},
                                       {{"name", "Held"}}})}});
        Object* o = Instantiate(proto, {0, 0, 0}, QuatFromEuler({0, yaw, 0}));
        auto* a = o->GetComponent<archer>();
        // Set before the first step, so the archer has its arrow prototype by the time the
        // animation reaches the shot.
        a->arrow = arrowProto_;
        return a;
    }
    static int Arrows() {
        int n = 0;
        for (Object* o : World::Objects()) n += o->name() == "Arrow";
        return n;
    }
    Object* arrowProto_ = nullptr;
};

TEST_F(ArcherTest, LaunchForceInTheArchersFrame) {
    struct Case {
        float distance, rise;
        glm::vec3 force;
    };
    // The force is 55 per unit of distance forward, and 12 per unit of distance plus 45 per unit
    // of rise upward. For distance 10 and rise 2 that is 120 + 90 = 210 up and 550 forward; for 4
    // and -1 it is 48 - 45 = 3 up and 220 forward.
    for (const Case c : {Case{10, 0, {0, 120, 550}}, Case{10, 2, {0, 210, 550}},
                         Case{0, 0, {0, 0, 0}}, Case{4, -1, {0, 3, 220}}}) {
        const glm::vec3 f = archer::LaunchForce(c.distance, c.rise);
        EXPECT_NEAR(glm::distance(f, c.force), 0.0f, 1e-3f) << c.distance << " " << c.rise;
    }
}

TEST_F(ArcherTest, ArrowFliesAtTheTargetOrTheCastlePoint) {
    struct Case {
        const char* what;
        float yaw;
        bool target;
        glm::vec3 velocity;  // force × 0.02 s / mass 1
    };
    const Case cases[] = {
        {"target ahead", 0.0f, true, {0, 2.4f, 11}},
        {"turned to face +X", 90.0f, true, {11, 2.4f, 0}},
        // d = sqrt(104): (0, 12d + 90, 55d) x 0.02
        {"no target: castle point 2 up", 0.0f, false, {0, 4.24753f, 11.21784f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        archer* a = Archer(1.0f, c.yaw);
        Character* unit = a->GetComponent<Character>();
        // Taken from the archer's own facing, so a yaw of 90 puts the target on +X and the
        // expected velocity turns with it.
        const glm::vec3 ahead = a->transform().forward() * 10.0f;
        if (c.target) {
            Object* t = Object::Create("Target");
            t->transform().SetPosition(ahead);
            unit->currentTarget = t;
        } else {
            unit->castleAttackPosition = ahead + glm::vec3(0, 2, 0);
        }
        Step();
        a->animator->SetBool("Attacking", true);
        ASSERT_TRUE(StepUntil([&] { return a->newArrow.get() != nullptr; }, 90));
        // Making the arrow and pushing it are separate steps: when the arrow first appears the
        // launch flag is still off, and the velocity follows within the next few frames.
        EXPECT_FALSE(a->addArrowForce) << "launched in the frame it was made";
        // Despite its name, this holds the straight-line distance to the aim point: 10 for the
        // level target, sqrt(104), about 10.198, for the castle point.
        EXPECT_NEAR(a->shootingForce, glm::length(c.target ? ahead : ahead + glm::vec3(0, 2, 0)),
                    1e-3f);
        Rigidbody* body = a->newArrow->GetComponent<Rigidbody>();
        ASSERT_TRUE(StepUntil([&] { return glm::length(body->velocity) > 0.0f; }, 5));
        EXPECT_NEAR(glm::distance(body->velocity, c.velocity), 0.0f, 1e-3f);
        // The owner is what later lets the arrow pass through the archer that shot it.
        EXPECT_EQ(a->newArrow->GetComponent<Arrow>()->arrowOwner.get(), &a->gameObject());
    }
}

TEST_F(ArcherTest, AtMostOneArrowPerHalfSecondAndHeldArrowDuringTheDraw) {
    struct Case {
        float cycle;
        // With a 1 s cycle, shots fall at 0.95, 1.95 and 2.95. With 0.4 s they would fall at 0.38,
        // 0.78, 1.18 and so on, but 0.78 is only 0.4 s after the first and is blocked. Every
        // second one remains: 0.38, 1.18, 1.98 and 2.78, which makes 4.
        int arrowsIn3s;
    };
    // Loosed at 0.95 of each cycle; a shot blocks the next for 0.5 s.
    for (const Case c : {Case{1.0f, 3}, Case{0.4f, 4}}) {
        SCOPED_TRACE(c.cycle);
        World::Reset();
        archer* a = Archer(c.cycle);
        Step();
        a->animator->SetBool("Attacking", true);
        // A negative `last` means no shot yet, so the first arrow does not count as a gap.
        double last = -1.0, minGap = 1e9;
        int made = 0;
        bool heldShown = true, heldHidden = true;
        const double start = Time::time;
        while (Time::time - start < 3.0) {
            Object* before = a->newArrow.get();
            Step();
            // A changed pointer means a new arrow: the loop ends at 3 s, before an earlier arrow
            // reaches the end of its five seconds and clears the reference.
            if (a->newArrow.get() != before) {
                ++made;
                if (last >= 0) minGap = std::min(minGap, Time::time - last);
                last = Time::time;
            }
            const float t = a->animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
            // normalizedTime keeps counting whole loops, so 2.35 means 0.35 of the way through the
            // third cycle.
            const float frac = t - std::floor(t);
            // The arrow was shown or hidden in Update, a frame's advance before this reading.
            if (frac > 0.3f && frac < 0.9f)
                heldShown = heldShown && a->animationArrow->activeSelf();
            // Nothing is checked from 0.2 to 0.3 or from 0.9 on, where the one-frame lag could
            // give either answer.
            if (frac < 0.2f) heldHidden = heldHidden && !a->animationArrow->activeSelf();
        }
        EXPECT_EQ(made, c.arrowsIn3s);
        EXPECT_GE(minGap, 0.5 - 1e-6);
        EXPECT_TRUE(heldShown);
        EXPECT_TRUE(heldHidden);
    }
}

class ArrowTest : public BattleTest {
  protected:
    // The collider is required, because the tests pass it to OnTriggerEnter.
    Object* Tagged(const char* name, const char* tag) {
        Object* o = Object::Create(name);
        o->SetTag(tag);
        o->AddComponent<SphereCollider>();
        return o;
    }
    // The arrow has no collider of its own, so it hits something only when a test calls
    // OnTriggerEnter or adds a collider.
    Arrow* Flying(Object* owner) {
        Object* o = Object::Create("Arrow");
        auto* body = o->AddComponent<Rigidbody>();
        body->useGravity = false;
        body->velocity = {0, 0, 5};
        auto* arrow = o->AddComponent<Arrow>();
        arrow->arrowOwner = owner;
        return arrow;
    }
};

TEST_F(ArrowTest, SticksIntoUnitsButNotItsArcherAndVanishesOnTheGround) {
    Object* owner = Tagged("Owner", "Knight");
    struct Case {
        const char* what;
        Object* other;
        bool sticks, destroyed;
    };
    // The owner and the ally carry the same tag, so the first two rows show that the archer is
    // recognised as an object and not by its side.
    const Case cases[] = {
        {"its own archer", owner, false, false},
        {"an ally of the archer", Tagged("Ally", "Knight"), true, false},
        {"an opponent unit", Tagged("Foe", "Enemy"), true, false},
        {"the ground", Tagged("Ground", "Battle ground"), false, true},
        {"anything else", Tagged("Tree", "Untagged"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arrow* a = Flying(owner);
        Ref<Object> arrowObj = &a->gameObject();
        a->OnTriggerEnter(*c.other->GetComponent<Collider>());
        Rigidbody* body = a->GetComponent<Rigidbody>();
        EXPECT_EQ(a->gameObject().parent() == c.other, c.sticks);
        EXPECT_EQ(body->isKinematic, c.sticks);
        EXPECT_EQ(glm::length(body->velocity) == 0.0f, c.sticks);
        // Destruction takes effect during the step. That is why the parent and body can still be
        // read above, even in the ground case, and why the Ref is checked only afterwards.
        Step();
        EXPECT_EQ(!arrowObj, c.destroyed);
    }
}

TEST_F(ArrowTest, PhysicsContactSticksAFlyingArrow) {
    Object* foe = Tagged("Foe", "Enemy");
    foe->transform().SetPosition({0, 0, 3});
    Arrow* a = Flying(nullptr);
    a->gameObject().AddComponent<SphereCollider>()->isTrigger = true;
    // At 10 per second the foe 3 units away is reached in about 0.3 s, well within the second that
    // is stepped.
    a->GetComponent<Rigidbody>()->velocity = {0, 0, 10};
    StepSeconds(1.0f);
    EXPECT_EQ(a->gameObject().parent(), foe);
    // The arrow stops at the near side of the foe's collider and does not travel on to its centre.
    EXPECT_LT(a->transform().position().z, 3.0f);
}

TEST_F(ArrowTest, StuckArrowRidesWithItsUnitAndLivesFiveSeconds) {
    Object* unit = Tagged("Foe", "Enemy");
    Arrow* a = Flying(nullptr);
    a->transform().SetPosition({0, 1, 0});
    Ref<Object> stuck = &a->gameObject();
    a->OnTriggerEnter(*unit->GetComponent<Collider>());
    // The arrow hit at (0, 1, 0) while the unit stood at the origin; as its child it keeps that
    // offset and ends up at (10, 1, 0).
    unit->transform().SetPosition({10, 0, 0});
    Step();
    EXPECT_NEAR(glm::distance(stuck->transform().position(), glm::vec3(10, 1, 0)), 0.0f, 1e-4f);
    // Made one frame after the stuck arrow and never hits anything. Both are alive at 4.9 s and
    // gone at 5.1 s, so sticking neither lengthens nor shortens an arrow's life.
    Ref<Object> loose = &Flying(nullptr)->gameObject();
    StepSeconds(4.9f);
    EXPECT_TRUE(stuck);
    EXPECT_TRUE(loose);
    StepSeconds(0.2f);
    EXPECT_FALSE(stuck);
    EXPECT_FALSE(loose);

    // A fresh arrow, one frame old when checked, so its age cannot be what removes it.
    Arrow* second = Flying(nullptr);
    Ref<Object> secondObj = &second->gameObject();
    second->OnTriggerEnter(*unit->GetComponent<Collider>());
    World::Destroy(unit);
    Step();
    EXPECT_FALSE(secondObj) << "goes with the unit";
}

class EnergyBallTest : public BattleTest {
  protected:
    EnergyBall* Ball(const glm::vec3& at) {
        Object* o = Object::Create("Ball");
        o->transform().SetPosition(at);
        return o->AddComponent<EnergyBall>();
    }
    // Opponents by default, because a new ball hunts that side. 1000 lives outlast a hit, which
    // takes 28 at most.
    Character* Target(UnitTypes type, const glm::vec3& at) {
        UnitSpec s;
        s.enemy = true;
        s.type = type;
        s.position = at;
        s.lives = 1000.0f;
        s.withAgent = false;
        return Spawn(s);
    }
};

TEST_F(EnergyBallTest, DamageByTargetKind) {
    struct Case {
        UnitTypes type;
        // One draw gives 7 to 14, so two draws give 14 to 28. Equal bounds, as in 7, 7, demand
        // that the extreme itself was seen; 14, 16 accepts a least value slightly above it.
        int minLo, maxLo, minHi, maxHi;  // bounds of the least and the most seen
    };
    // Bots take the sum of two draws, whose extremes are rare.
    for (const Case c :
         {Case{UnitTypes::UnarmedKnight, 7, 7, 14, 14}, Case{UnitTypes::Bot, 14, 16, 26, 28},
          Case{UnitTypes::BotAlien, 14, 16, 26, 28}, Case{UnitTypes::Skeleton, 0, 0, 0, 0}}) {
        SCOPED_TRACE(UnitTypeName(c.type));
        World::Reset();
        GameModel::InitGame();
        Character* t = Target(c.type, {0, 0, 0});
        t->lives = 1e6f;  // whole numbers stay exact
        // Both start outside the possible losses, so the first ball replaces them, even when a
        // skeleton loses 0.
        int lo = 1000, hi = -1;
        for (int i = 0; i < 200; ++i) {
            const float before = t->lives;
            // One ball at a time: the next is made only after this one is gone, so each difference
            // in lives belongs to a single hit.
            Ref<Object> ball = &Ball({0, 2, 1})->gameObject();
            ASSERT_TRUE(StepUntil([&] { return !ball; }, 30));
            const float lost = before - t->lives;
            EXPECT_EQ(lost, std::floor(lost));
            lo = std::min(lo, static_cast<int>(lost));
            hi = std::max(hi, static_cast<int>(lost));
        }
        EXPECT_GE(lo, c.minLo);
        EXPECT_LE(lo, c.maxLo);
        EXPECT_GE(hi, c.minHi);
        EXPECT_LE(hi, c.maxHi);
    }
}

TEST_F(EnergyBallTest, HomesOnTheNearestOpponentAtTenPerSecond) {
    Target(UnitTypes::UnarmedKnight, {30, 0, 0});
    Character* near = Target(UnitTypes::UnarmedKnight, {0, 0, 10});
    UnitSpec own;
    own.position = {0, 0, 1};
    own.withAgent = false;
    Spawn(own);  // a player unit is never hunted by the emitter's balls
    EnergyBall* b = Ball({0, 2, 0});
    Ref<Object> ball = &b->gameObject();
    Step();
    EXPECT_EQ(b->currentTarget.get(), &near->gameObject());
    EXPECT_FALSE(b->IsEnemy());
    StepSeconds(0.5f);
    // Half a second at 10 per second covers 5 units. The height stays at 2 although the target
    // stands at 0, so the ball flies level.
    EXPECT_NEAR(b->transform().position().z, 5.0f, 0.2f);
    EXPECT_NEAR(b->transform().position().y, 2.0f, 1e-4f);
    // By now the ball has flown for 1.1 s, enough for 11 units, and the target was 10 away.
    StepSeconds(0.6f);
    EXPECT_FALSE(ball);
    EXPECT_LT(near->lives, 1000.0f);

    EnergyBall* hunter = Ball({0, 2, 0});
    // Has to come before the first step, since the ball picks its target in its first frame.
    hunter->SetIsEnemy();
    Step();
    EXPECT_TRUE(hunter->IsEnemy());
    EXPECT_TRUE(hunter->currentTarget) << "it hunts player units instead";
    EXPECT_EQ(hunter->currentTarget->GetComponent<Character>()->IsEnemy(), false);
}

TEST_F(EnergyBallTest, DestroyedWithoutTargetOrAfterTenSeconds) {
    Ref<Object> lonely = &Ball({0, 0, 0})->gameObject();
    Step(2);
    EXPECT_FALSE(lonely) << "no opponent alive: gone in its first frame";

    Character* dying = Target(UnitTypes::UnarmedKnight, {0, 0, 50});
    Ref<Object> orphan = &Ball({0, 2, 0})->gameObject();
    // Lets the ball lock on before its target is destroyed. At 50 units away it cannot have hit,
    // and with no other opponent to turn to it must vanish.
    Step();
    World::Destroy(&dying->gameObject());
    Step(2);
    EXPECT_FALSE(orphan);

    // Reaching 500 units would take 50 s, so only the ten-second limit can end this ball; the
    // untouched lives confirm that it never hit.
    Character* far = Target(UnitTypes::UnarmedKnight, {0, 0, 500});
    Ref<Object> tired = &Ball({0, 2, 0})->gameObject();
    StepSeconds(9.9f);
    EXPECT_TRUE(tired);
    StepSeconds(0.2f);
    EXPECT_FALSE(tired);
    EXPECT_EQ(far->lives, 1000.0f);
}

TEST_F(EnergyBallTest, EmitterCreatesABallEveryTwoSeconds) {
    // The emitter loads its ball by this path, so the template has to be written before the first
    // ball is due.
    WriteTemplate("Game/EnergyBall",
                  {{"name", "EnergyBall"},
                   {"components", nlohmann::json::array({{{"type", "EnergyBall"}}})}});
    // Without an opponent each ball would vanish in its first frame; this one is too far away to
    // be hit during the test.
    Target(UnitTypes::UnarmedKnight, {0, 0, 500});
    Object::Create("Emitter")->AddComponent<ShootEnergyBall>();
    // Balls appear at 2, 4 and 6 s, none at the start. The oldest is then about 4.1 s old, so all
    // three still exist when they are counted.
    StepSeconds(6.1f);
    EXPECT_EQ(log->Count("path = Game/EnergyBall"), 3u);
    int balls = 0;
    for (Object* o : World::Objects()) balls += o->name() == "EnergyBall";
    EXPECT_EQ(balls, 3);
}

}  // namespace
}  // namespace sf::test
