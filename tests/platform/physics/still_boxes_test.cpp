// Kept boxes of colliders without a body: after any change a collider's box is its bounds(),
// bit for bit, whether the change went through a transform setter, a shape field or a parent.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "physics_fixture.h"
#include "platform/core/same_bits.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/still_boxes.h"

namespace sf {
namespace {

using test::PhysicsTest;

// One pass over `colliders` as the trigger step makes it, every box against bounds() and every
// shape made from what was kept against worldShape().
void ExpectBoxesAreBounds(StillBoxes& boxes, const std::vector<Collider*>& colliders,
                          const std::string& after) {
    boxes.Begin(colliders.size());
    for (size_t i = 0; i < colliders.size(); ++i) {
        const Aabb kept = boxes.BoxOf(*colliders[i], static_cast<int>(i)).box();
        EXPECT_TRUE(SameBits(kept, colliders[i]->bounds())) << after << ", collider " << i;
        const WorldShape a = boxes.ShapeOf(*colliders[i], static_cast<int>(i));
        const WorldShape b = colliders[i]->worldShape();
        EXPECT_TRUE(a.type == b.type && SameBits(a.center, b.center) &&
                    SameBits(a.radius, b.radius) && SameBits(a.axes, b.axes) &&
                    SameBits(a.half, b.half) && SameBits(a.p0, b.p0) && SameBits(a.p1, b.p1))
            << after << ", shape of collider " << i;
    }
    boxes.Settle(true);
}

TEST_F(PhysicsTest, KeptBoxesFollowEveryKindOfChange) {
    Object* holder = Object::Create("holder");
    holder->transform().SetLocalPosition({3, 1, -2});
    holder->transform().SetLocalEulerAngles({0, 40, 0});
    holder->transform().SetLocalScale(glm::vec3(1.5f));
    auto* capsule = Make<CapsuleCollider>("unit", {1, 0, 2});
    auto* sphere = Make("ball", {-4, 0, 1});
    auto* box = Make<BoxCollider>("crate", {0, 0, -5});
    // A second collider on the capsule's object: it must see that object turn as well.
    auto* second = capsule->gameObject().AddComponent<SphereCollider>();
    const std::vector<Collider*> colliders{capsule, sphere, box, second};
    for (Collider* c : colliders) c->center = {0, 1, 0.25f};
    Transform& unit = capsule->transform();
    StillBoxes boxes;

    const struct {
        const char* what;
        std::function<void()> change;
    } changes[] = {
        {"nothing", [] {}},
        {"a walk", [&] { unit.SetLocalPosition(unit.localPosition() + glm::vec3(0.3f, 0, 0)); }},
        {"SetLocalRotation", [&] { unit.SetLocalRotation(QuatFromEuler({10, 20, 30})); }},
        {"SetLocalEulerAngles", [&] { unit.SetLocalEulerAngles({0, 75, 5}); }},
        {"SetRotation", [&] { unit.SetRotation(QuatFromEuler({-20, 0, 15})); }},
        {"Rotate in place", [&] { unit.Rotate({0, 33, 0}); }},
        {"Rotate in the world", [&] { unit.Rotate({12, 0, 0}, Space::World); }},
        {"LookAt", [&] { unit.LookAt(glm::vec3(9, 4, 1)); }},
        {"RotateAround", [&] { unit.RotateAround({0, 0, 0}, {0, 1, 1}, 50); }},
        {"SetLocalScale", [&] { unit.SetLocalScale({1, 2, 0.5f}); }},
        {"SetParent", [&] { unit.SetParent(&holder->transform()); }},
        {"a turn of the parent", [&] { holder->transform().SetLocalEulerAngles({5, 80, 0}); }},
        {"SetParent(nullptr)", [&] { unit.SetParent(nullptr); }},
        {"SetParent, local values kept",
         [&] {
             unit.SetParent(&holder->transform(), false);
             unit.SetParent(nullptr, false);
         }},
        {"center", [&] { capsule->center = {0.5f, 0.9f, 0}; }},
        {"capsule radius", [&] { capsule->radius = 0.8f; }},
        {"capsule height", [&] { capsule->height = 3.5f; }},
        {"capsule direction", [&] { capsule->direction = CapsuleCollider::Z; }},
        {"center back to zero", [&] { capsule->center = glm::vec3(0.0f); }},
        {"sphere radius", [&] { sphere->radius = 1.25f; }},
        {"second sphere radius", [&] { second->radius = 0.1f; }},
        {"box size", [&] { box->size = {2, 0.5f, 4}; }},
        {"box turned", [&] { box->transform().SetLocalEulerAngles({30, 60, 0}); }},
    };
    ExpectBoxesAreBounds(boxes, colliders, "the first pass");
    for (const auto& c : changes) {
        c.change();
        ExpectBoxesAreBounds(boxes, colliders, c.what);
        ExpectBoxesAreBounds(boxes, colliders, std::string(c.what) + ", then nothing");
    }
}

TEST_F(PhysicsTest, AColliderMovedToAnotherPlaceKeepsNoneOfItsBox) {
    // Two capsules alike but for their turn: one lies along x, the other stands. When the
    // lying one goes, the standing one takes its place in the collider list; it must not get
    // the lying one's box there, which would miss the arrow touching its top.
    auto* lying = Make<CapsuleCollider>("lying", {0, 0, 0});
    lying->transform().SetLocalEulerAngles({0, 0, 90});
    auto* arrow = Make("arrow", {5, 1.1f, 0});
    arrow->isTrigger = true;
    arrow->radius = 0.2f;
    Body(arrow);
    auto* standing = Make<CapsuleCollider>("standing", {5, 0, 0});
    const std::vector<std::pair<uint64_t, uint64_t>> touching{
        {arrow->sequence(), standing->sequence()}};
    Physics::Simulate(kDt);
    ASSERT_EQ(PhysicsSystem::Get().contacts().pairs(), touching);
    lying->SetEnabled(false);
    ASSERT_EQ(PhysicsSystem::Get().colliders().front(), standing);
    Physics::Simulate(kDt);
    EXPECT_EQ(PhysicsSystem::Get().contacts().pairs(), touching);
}

}  // namespace
}  // namespace sf
