// Trigger contacts: entry and exit reports with the other side's tag, which pairs report, and
// handlers that change the scene while contacts are being reported.
#include <functional>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace sf {
namespace {

using test::PhysicsTest;

class TriggerProbe : public Component {
    SF_COMPONENT(TriggerProbe)
  public:
    std::vector<std::string> events;  // "enter Enemy", "exit Enemy", ...
    std::function<void(Collider&)> onEnter;
    void OnTriggerEnter(Collider& other) override {
        events.push_back("enter " + other.tag());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { events.push_back("exit " + other.tag()); }
};
SF_REGISTER(TriggerProbe);

using Events = std::vector<std::string>;

TriggerProbe* Probe(Component* c) {
    return c->gameObject().AddComponent<TriggerProbe>();
}

TEST_F(PhysicsTest, TriggerReportsTheOtherTagOncePerEntry) {
    auto* ground = Make<BoxCollider>("ground", {0, 0, 0}, "Battle ground");
    ground->size = {2, 2, 2};
    auto* arrow = Make("arrow", {-3, 0, 0}, "Arrow");
    arrow->isTrigger = true;
    arrow->radius = 0.25f;
    Rigidbody* rb = Body(arrow);
    TriggerProbe* arrowProbe = Probe(arrow);
    TriggerProbe* groundProbe = Probe(ground);

    // Across the box and out, then back again: 0.1 per step.
    rb->velocity = {5, 0, 0};
    for (int i = 0; i < 60; ++i) Physics::Simulate(kDt);
    EXPECT_EQ(arrowProbe->events, (Events{"enter Battle ground", "exit Battle ground"}));
    EXPECT_EQ(groundProbe->events, (Events{"enter Arrow", "exit Arrow"}));

    rb->velocity = {-5, 0, 0};
    for (int i = 0; i < 30; ++i) Physics::Simulate(kDt);
    EXPECT_EQ(arrowProbe->events,
              (Events{"enter Battle ground", "exit Battle ground", "enter Battle ground"}));
}

TEST_F(PhysicsTest, ContactsAreReportedInTheFrameLoopsFixedStep) {
    Make<CapsuleCollider>("unit", {0, 0, 0}, "Enemy");
    auto* arrow = Make("arrow", {0, 5, 0});
    arrow->isTrigger = true;
    Body(arrow, true);  // falls onto the unit
    TriggerProbe* probe = Probe(arrow);
    bool duringFixedStep = false;
    probe->onEnter = [&](Collider&) { duringFixedStep = Time::inFixedStep; };
    ASSERT_TRUE(StepUntil([&] { return !probe->events.empty(); }, 120));
    EXPECT_EQ(probe->events, (Events{"enter Enemy"}));
    EXPECT_TRUE(duringFixedStep);
}

TEST_F(PhysicsTest, OnlyPairsWithATriggerAndABodyReport) {
    struct Side {
        bool trigger, body, kinematic;
    };
    struct Case {
        Side a, b;
        bool reports;
    } cases[] = {
        {{true, true, false}, {false, false, false}, true},    // flying trigger into scenery
        {{false, true, false}, {true, false, false}, true},    // body into a trigger zone
        {{true, true, true}, {false, false, false}, true},     // kinematic trigger
        {{true, true, false}, {true, true, false}, true},      // two moving triggers
        {{true, false, false}, {false, false, false}, false},  // scenery only
        {{true, false, false}, {true, false, false}, false},
        {{false, true, false}, {false, false, false}, false},  // solids do not report
        {{false, true, false}, {false, true, false}, false},
    };
    for (const Case& c : cases) {
        auto setup = [](SphereCollider* s, Side side) {
            s->isTrigger = side.trigger;
            if (side.body) PhysicsTest::Body(s)->isKinematic = side.kinematic;
            return Probe(s);
        };
        TriggerProbe* pa = setup(Make("a", {0, 0, 0}, "A"), c.a);
        TriggerProbe* pb = setup(Make("b", {0.5f, 0, 0}, "B"), c.b);
        Physics::Simulate(kDt);
        const Events forA = c.reports ? Events{"enter B"} : Events{};
        const Events forB = c.reports ? Events{"enter A"} : Events{};
        EXPECT_EQ(pa->events, forA) << "case " << &c - cases;
        EXPECT_EQ(pb->events, forB) << "case " << &c - cases;
        World::Reset();
    }
}

TEST_F(PhysicsTest, ChildCollidersBelongToTheirBody) {
    // A unit: the body on the root, two colliders on children. They never pair with each
    // other, and a contact on a child also reaches the root.
    Object* unit = Object::Create("unit");
    unit->SetTag("Knight");
    Rigidbody* rb = unit->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    auto* head = Make("head", {0, 1, 0}, "Knight", unit);
    head->isTrigger = true;
    auto* legs = Make("legs", {0, 0.6f, 0}, "Knight", unit);
    TriggerProbe* rootProbe = unit->AddComponent<TriggerProbe>();
    TriggerProbe* headProbe = Probe(head);
    Probe(legs);
    Physics::Simulate(kDt);
    EXPECT_TRUE(rootProbe->events.empty());
    EXPECT_EQ(head->attachedRigidbody(), rb);

    Make<BoxCollider>("wall", {0, 1.5f, 0}, "Wall");
    Physics::Simulate(kDt);
    EXPECT_EQ(headProbe->events, (Events{"enter Wall"}));
    EXPECT_EQ(rootProbe->events, (Events{"enter Wall"}));
}

TEST_F(PhysicsTest, SwitchedOffCollidersLeaveQuietlyAndReenterWhenBack) {
    auto* zone = Make<BoxCollider>("zone", {0, 0, 0}, "Zone");
    zone->isTrigger = true;
    zone->size = {4, 4, 4};
    auto* unit = Make("unit", {0, 0, 0}, "Unit");
    Body(unit);
    TriggerProbe* probe = Probe(zone);
    Physics::Simulate(kDt);

    const std::vector<std::pair<const char*, std::function<void(bool)>>> switches = {
        {"disable", [&](bool on) { unit->SetEnabled(on); }},
        {"deactivate", [&](bool on) { unit->gameObject().SetActive(on); }},
        {"body off", [&](bool on) { unit->GetComponent<Rigidbody>()->SetEnabled(on); }},
    };
    for (const auto& [what, set] : switches) {
        probe->events.clear();
        set(false);
        Physics::Simulate(kDt);
        set(true);
        Physics::Simulate(kDt);
        // The body switch is a real end of contact (both colliders are still there).
        const bool exits = std::string(what) == "body off";
        const Events expected = exits ? Events{"exit Unit", "enter Unit"} : Events{"enter Unit"};
        EXPECT_EQ(probe->events, expected) << what;
    }
}

TEST_F(PhysicsTest, ObjectsQueuedForDestructionTakeNoPart) {
    auto* ground = Make<BoxCollider>("ground", {0, 0, 0}, "Battle ground");
    ground->size = {20, 1, 20};
    auto* unit = Make<CapsuleCollider>("unit", {0, 1, 0}, "Enemy");
    auto* arrow = Make("arrow", {0, 0.6f, 0}, "Arrow");
    arrow->isTrigger = true;
    Body(arrow);
    TriggerProbe* arrowProbe = Probe(arrow);
    TriggerProbe* unitProbe = Probe(unit);
    // The arrow touches the ground and the unit in the same step; the ground comes first and
    // destroys it, so the unit never hears of it.
    arrowProbe->onEnter = [&](Collider& other) {
        if (other.CompareTag("Battle ground")) World::Destroy(&arrowProbe->gameObject());
    };
    Physics::Simulate(kDt);
    Physics::Simulate(kDt);  // a second fixed step in the same frame
    EXPECT_EQ(arrowProbe->events, (Events{"enter Battle ground"}));
    EXPECT_TRUE(unitProbe->events.empty());
    Step();
    EXPECT_EQ(Object::Find("arrow"), nullptr);
    Physics::Simulate(kDt);
}

TEST_F(PhysicsTest, HandlersMayDeactivateOrCreateObjects) {
    auto* cell = Make<BoxCollider>("cell", {0, 0, 0}, "Cell");
    auto* mover = Make("mover", {0, 0, 0}, "Mover");
    mover->isTrigger = true;
    Body(mover);
    TriggerProbe* probe = Probe(mover);
    probe->onEnter = [&](Collider& other) {
        other.gameObject().SetActive(false);
        Make("spawned", {0, 0, 0}, "Spawned")->isTrigger = true;
    };
    Physics::Simulate(kDt);
    Physics::Simulate(kDt);
    // The cell leaves without an exit; each spawned trigger is met in the step after its birth.
    EXPECT_EQ(probe->events, (Events{"enter Cell", "enter Spawned"}));
    EXPECT_FALSE(cell->gameObject().activeSelf());
}

// The flying arrow of the battle: sticks into the first unit it meets and rides along.
class StickyArrow : public Component {
    SF_COMPONENT(StickyArrow)
  public:
    void OnTriggerEnter(Collider& other) override {
        if (!other.CompareTag("Enemy")) return;
        auto* rb = GetComponent<Rigidbody>();
        rb->velocity = {};
        rb->isKinematic = true;
        gameObject().SetParent(&other.gameObject());
        ++hits;
    }
    int hits = 0;
};
SF_REGISTER(StickyArrow);

TEST_F(PhysicsTest, ArrowSticksIntoAUnitAndMovesWithIt) {
    auto* unit = Make<CapsuleCollider>("unit", {10, 1, 0}, "Enemy");
    unit->transform().SetLocalScale(glm::vec3(2.0f));
    auto* arrow = Make<CapsuleCollider>("arrow", {0, 1.5f, 0}, "Arrow");
    arrow->isTrigger = true;
    arrow->radius = 0.05f;
    arrow->height = 0.8f;
    arrow->direction = CapsuleCollider::X;
    Rigidbody* rb = Body(arrow, true);
    rb->AddForce({500, 200, 0});  // mass 1: 10 across, 4 up over one step
    auto* sticky = arrow->gameObject().AddComponent<StickyArrow>();

    ASSERT_TRUE(StepUntil([&] { return sticky->hits > 0; }, 120));
    const glm::vec3 offset = arrow->transform().position() - unit->transform().position();
    unit->transform().SetPosition({20, 1, 5});
    StepSeconds(1.0f);
    EXPECT_EQ(sticky->hits, 1);
    EXPECT_NEAR(glm::distance(arrow->transform().position(), glm::vec3(20, 1, 5) + offset), 0.0f,
                1e-4f);
}

}  // namespace
}  // namespace sf
