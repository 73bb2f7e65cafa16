// Generational handles: casting through the component family and never reviving the dead.
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

class Soldier : public Component {
    SF_COMPONENT(Soldier)
};

class Medic : public Component {
    SF_COMPONENT(Medic)
};

class HandleTest : public test::EngineTest {};

TEST_F(HandleTest, RefCastResolvesOnlyToTheTargetsOwnClassWhileItLives) {
    Object* o = Object::Create("unit");
    auto* soldier = o->AddComponent<Soldier>();
    auto* medic = o->AddComponent<Medic>();
    // The handle's static type is now only Component, so RefCast has to check the class of the
    // target itself.
    const Ref<Component> asSoldier = soldier;
    const Ref<Component> asMedic = medic;
    const Ref<Component> none;

    EXPECT_EQ(RefCast<Soldier>(asSoldier), soldier);
    EXPECT_EQ(RefCast<Medic>(asSoldier), nullptr);
    EXPECT_EQ(RefCast<Medic>(asMedic), medic);
    EXPECT_EQ(RefCast<Soldier>(none), nullptr);

    Destroy(soldier);
    // Destroy takes effect at the end of the frame, so the handle can only be expected empty after
    // a step.
    Step();
    EXPECT_EQ(RefCast<Soldier>(asSoldier), nullptr);
    EXPECT_EQ(RefCast<Medic>(asMedic), medic) << "the other component lives on";
}

TEST_F(HandleTest, ConvertedHandlesKeepTheirIdentity) {
    auto* soldier = Object::Create("a")->AddComponent<Soldier>();
    auto* other = Object::Create("b")->AddComponent<Soldier>();
    const Ref<Soldier> typed = soldier;
    // Widening to the base handle must keep pointing at the same component, so that it equals a
    // handle made directly from the pointer.
    const Ref<Component> base = typed;
    EXPECT_EQ(base.get(), soldier);
    EXPECT_EQ(base, Ref<Component>(soldier));
    EXPECT_FALSE(base == Ref<Component>(other));
    EXPECT_TRUE(typed.Is(soldier));
    EXPECT_FALSE(typed.Is(other));
    // A handle to a living target is not null, so comparing it with a null pointer must fail.
    EXPECT_FALSE(typed.Is(nullptr));
    EXPECT_TRUE(Ref<Soldier>() == nullptr);
    EXPECT_FALSE(Ref<Soldier>(nullptr));
}

TEST_F(HandleTest, HandlesHeldInStaticListsEmptyWhenTheirTargetsGo) {
    // Being static, the list outlives the test body and World::Reset, so it is cleared first in
    // case the test is repeated in one process.
    static std::vector<Ref<Object>> units;  // as the game's unit lists hold them
    units.clear();
    std::vector<Object*> made;
    for (int i = 0; i < 6; ++i) made.push_back(Object::Create("unit"));
    for (Object* o : made) units.push_back(o);
    Destroy(made[1]);
    Destroy(made[4]);
    Step();
    std::vector<bool> alive;
    for (auto& r : units) alive.push_back(static_cast<bool>(r));
    EXPECT_EQ(alive, (std::vector<bool>{true, false, true, true, false, true}));
    // The four objects still alive go without a Destroy of their own, and their handles must empty
    // all the same.
    World::Reset();
    for (auto& r : units) EXPECT_FALSE(r);
}

TEST_F(HandleTest, ReusedSlotsNeverReviveOldHandles) {
    std::vector<Ref<Object>> objects;
    std::vector<Ref<Component>> components;
    // One object lives at a time, so storage freed in one round can be taken again in the next.
    // The handles of all earlier rounds are checked after the new object is made, when a reused
    // slot could bring them back.
    for (int round = 0; round < 200; ++round) {
        Object* o = Object::Create("cycled");
        auto* s = o->AddComponent<Soldier>();
        for (auto& r : objects) ASSERT_FALSE(r) << "round " << round;
        for (auto& r : components) ASSERT_FALSE(r) << "round " << round;
        objects.push_back(o);
        components.push_back(s);
        EXPECT_EQ(objects.back().get(), o);
        Destroy(o);
        Step();
    }
    // The checks in the loop cover earlier rounds only; this one covers the handle of the last
    // round.
    EXPECT_FALSE(objects.back());
}

}  // namespace
}  // namespace sf
