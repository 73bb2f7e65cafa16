// The trigger step's contacts on random fields are exactly those of checking every pair, while
// colliders move, turn, change shape or parent, appear, disappear, switch between trigger and
// solid, and gain or lose bodies.
#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "physics_fixture.h"
#include "platform/physics/physics_system.h"

namespace sf {
namespace {

using test::PhysicsTest;
using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;

// Every pair of colliders taking part: at least one a trigger, at least one with a body, not on
// one body, bounds and exact shapes overlapping (tested in the collider list's order).
Pairs EveryPairInContact() {
    std::vector<Collider*> live;
    // Destroyed objects stay listed until the frame ends but must no longer touch anything.
    // Copying in list order keeps the argument order of Overlap the same as the list's.
    for (Collider* c : PhysicsSystem::Get().colliders())
        if (!c->gameObject().isDestroyed()) live.push_back(c);
    Pairs out;
    for (size_t i = 0; i < live.size(); ++i) {
        for (size_t j = i + 1; j < live.size(); ++j) {
            Collider* a = live[i];
            Collider* b = live[j];
            Rigidbody* ba = a->attachedRigidbody();
            Rigidbody* bb = b->attachedRigidbody();
            // The last test drops two colliders of one body. Two colliders without any body are
            // already dropped by the test before it.
            if (!(a->isTrigger || b->isTrigger) || !(ba || bb) || ba == bb) continue;
            // Shapes are built afresh from the components for each pair, so a stale box kept by
            // the trigger step shows up as a difference.
            const WorldShape sa = a->worldShape(), sb = b->worldShape();
            if (!sa.Bounds().Overlaps(sb.Bounds()) || !Overlap(sa, sb)) continue;
            // The smaller sequence number goes first and the list is sorted afterwards, so the
            // result compares directly with contacts().pairs(), whatever order the colliders were
            // listed in.
            out.emplace_back(std::min(a->sequence(), b->sequence()),
                             std::max(a->sequence(), b->sequence()));
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Builds and disturbs a random set of colliders. All choices draw from one generator, so the seed
// and the order of calls fix the whole run; adding or moving a single draw changes everything
// after it. The standard distributions may also give other values with another standard library.
class Field {
  public:
    explicit Field(uint32_t seed) : rng_(seed) {}

    Collider* AddCollider(Object* parent = nullptr) {
        Object* o = Object::Create("c", parent);
        // A child is placed within 1 of its parent on each local axis, a root anywhere on the
        // field.
        o->transform().SetLocalPosition(parent ? Offset() : Spot());
        o->transform().SetLocalEulerAngles({Angle() * 0.25f, Angle(), Angle() * 0.25f});
        if (Chance(0.3f)) o->transform().SetLocalScale({Size(), Size(), Size()});
        Collider* c = nullptr;
        switch (rng_() % 3) {
            case 0:
                c = o->AddComponent<SphereCollider>();
                static_cast<SphereCollider*>(c)->radius = Size() * 0.5f;
                break;
            case 1:
                c = o->AddComponent<BoxCollider>();
                static_cast<BoxCollider*>(c)->size = {Size(), Size(), Size()};
                break;
            default:
                c = o->AddComponent<CapsuleCollider>();
                static_cast<CapsuleCollider*>(c)->radius = Size() * 0.3f;
                // Radius and height are drawn separately, so some capsules are shorter than they
                // are wide, such as radius 0.75 with height 0.3.
                static_cast<CapsuleCollider*>(c)->height = Size() * 1.5f;
                static_cast<CapsuleCollider*>(c)->direction = static_cast<int32_t>(rng_() % 3);
                break;
        }
        if (Chance(0.3f)) c->center = Offset();
        c->isTrigger = Chance(0.3f);
        return c;
    }

    // A flying body with one collider, or two on children (which never pair with each other).
    void AddMover() {
        Collider* c = AddCollider();
        Rigidbody* rb = PhysicsTest::Body(c);
        // Vertical speed is a tenth of the range, which keeps movers near the flat layer where
        // Spot() puts the others.
        rb->velocity = {Speed(), Speed() * 0.1f, Speed()};
        if (Chance(0.3f)) AddCollider(&c->gameObject());
    }

    // One round of changes between steps.
    void Shuffle() {
        // A copy, because disabling a collider takes it out of the system's list, which would
        // upset a loop over the list itself.
        std::vector<Collider*> all = PhysicsSystem::Get().colliders();
        for (Collider* c : all) {
            if (c->gameObject().isDestroyed()) continue;
            Transform& t = c->transform();
            if (Chance(0.3f)) t.SetLocalPosition(t.localPosition() + Offset() * 0.5f);
            if (Chance(0.02f)) t.SetLocalPosition(Spot());  // sent elsewhere
            if (Chance(0.1f)) t.SetLocalEulerAngles({Angle() * 0.25f, Angle(), Angle() * 0.25f});
            if (Chance(0.03f)) t.SetLocalScale({Size(), Size(), Size()});
            if (Chance(0.03f)) Reshape(*c);
            if (Chance(0.01f)) {
                Collider* other = all[rng_() % all.size()];
                // A collider that has a parent is detached; one without is hung under the picked
                // collider, unless that one is destroyed. World position is kept here, as the
                // second argument is left out.
                t.SetParent(t.parent() || other->gameObject().isDestroyed() ? nullptr
                                                                             : &other->transform());
            }
            if (Chance(0.03f)) c->isTrigger = !c->isTrigger;
            if (Chance(0.02f)) World::Destroy(&c->gameObject());
            // Nothing in this class enables a collider or activates an object again, so these drop
            // out for good; the new colliders after the loop partly make up for them.
            if (Chance(0.02f)) c->SetEnabled(false);
            if (Chance(0.01f)) c->gameObject().SetActive(false);
            if (Chance(0.02f)) {
                // Toggling an existing body makes its colliders lose or regain it between steps. A
                // collider without a body on its own object gets a kinematic one, so it can start
                // to report contacts without flying off.
                if (Rigidbody* rb = c->gameObject().GetComponent<Rigidbody>())
                    rb->SetEnabled(!rb->enabled());
                else
                    PhysicsTest::Body(c)->isKinematic = true;
            }
        }
        for (int i = 0; i < 3; ++i) AddCollider();
        if (Chance(0.5f)) AddMover();
    }

  private:
    // Fields change independently, so a capsule often gets a new radius while its height and
    // direction stay. Each field has to be noticed by itself.
    void Reshape(Collider& c) {
        if (Chance(0.3f)) c.center = Offset();
        if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) sphere->radius = Size() * 0.5f;
        if (auto* box = dynamic_cast<BoxCollider*>(&c)) box->size = {Size(), Size(), Size()};
        if (auto* capsule = dynamic_cast<CapsuleCollider*>(&c)) {
            capsule->radius = Size() * 0.3f;
            if (Chance(0.5f)) capsule->height = Size() * 1.5f;
            if (Chance(0.3f)) capsule->direction = static_cast<int32_t>(rng_() % 3);
        }
    }
    bool Chance(float p) { return std::uniform_real_distribution<float>(0, 1)(rng_) < p; }
    // On a half-unit lattice now and then, so bounds meet exactly.
    glm::vec3 Spot() {
        std::uniform_real_distribution<float> d(-12.0f, 12.0f);
        // The field is a flat slab, 24 wide in x and z but only 2.4 high, so shapes meet often. On
        // the lattice a coordinate of 3.3 becomes round(6.6) / 2 = 3.5.
        const glm::vec3 p{d(rng_), d(rng_) * 0.1f, d(rng_)};
        return Chance(0.3f) ? glm::round(p * 2.0f) * 0.5f : p;
    }
    glm::vec3 Offset() {
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        return {d(rng_), d(rng_), d(rng_)};
    }
    float Size() { return std::uniform_real_distribution<float>(0.2f, 2.5f)(rng_); }
    float Angle() { return std::uniform_real_distribution<float>(0.0f, 360.0f)(rng_); }
    float Speed() { return std::uniform_real_distribution<float>(-12.0f, 12.0f)(rng_); }

    std::mt19937 rng_;
};

TEST_F(PhysicsTest, ContactsAreEveryReportingPairOnRandomFields) {
    // Dense and sparse fields, few and many movers; one has a trigger zone over all of it.
    struct Case {
        int stills, movers;
        bool zone;
    } cases[] = {{150, 4, false}, {150, 40, false}, {40, 1, true}, {10, 30, true}};
    for (const Case& k : cases) {
        // Gives each case its own seed: 15004, 15040, 4001 and 1030.
        Field field(static_cast<uint32_t>(k.stills * 100 + k.movers));
        for (int i = 0; i < k.stills; ++i) field.AddCollider();
        for (int i = 0; i < k.movers; ++i) field.AddMover();
        if (k.zone) {
            auto* zone = Make<BoxCollider>("zone", {0, 0, 0});
            // Reaches 20 to each side in x and z and 2 in y, beyond the 12 and 1.2 where colliders
            // are placed. It has no body at first, so it pairs only with colliders that have one.
            // Shuffle() may later move, reshape or destroy it like the rest.
            zone->size = {40, 4, 40};
            zone->isTrigger = true;
        }
        size_t contacts = 0;
        for (int step = 0; step < 40; ++step) {
            Physics::Simulate(kDt);
            // Computed after the step and before any change, so both sides see the same positions:
            // the contacts must come from where the bodies ended up, not from where they started.
            const Pairs expected = EveryPairInContact();
            ASSERT_EQ(PhysicsSystem::Get().contacts().pairs(), expected)
                << "field " << &k - cases << " step " << step;
            contacts += expected.size();
            field.Shuffle();
            // Comes after Shuffle() and on every tenth round only, so destroyed colliders linger
            // through several steps in between and must be ignored there.
            if (step % 10 == 9) Step();  // the frame ends: destroyed objects go
        }
        // Two empty lists would compare equal, so this makes sure there was something to find:
        // more than one contact per step on average.
        EXPECT_GT(contacts, 40u) << "field " << &k - cases << " hardly ever touches";
        // Empties the world so that the next field starts without leftovers from this one.
        World::Reset();
    }
}

}  // namespace
}  // namespace sf
