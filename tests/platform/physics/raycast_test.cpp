// Ray casts against the scene's colliders: order and distances, exact shapes under transforms,
// layers, triggers, and what rays never see.
#include <functional>
#include <glm/gtc/quaternion.hpp>

#include "physics_fixture.h"
#include "platform/render/camera.h"

namespace sf {
namespace {

using test::PhysicsTest;

// Keeps the order of the hits, so comparing the names checks the sorting as well as the contents.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> out;
    for (const auto& h : hits) out.push_back(h.collider->name());
    return out;
}

// The colliders are made in a different order from the one the ray meets them in, so hits listed
// in order of creation would fail.
TEST_F(PhysicsTest, RaysReportTheNearestHitFirstWithItsDistance) {
    Make<CapsuleCollider>("capsule", {0, 0, 6});                  // front at z 5.5
    Make("sphere", {0, 0, 0})->radius = 1.0f;                     // front at z -1
    Make<BoxCollider>("box", {0, 0, 3})->size = glm::vec3(2.0f);  // front at z 2
    // The direction has length 2, yet distances are expected in world units: from z -10 to the
    // sphere's front at z -1 is 9, not 4.5.
    const Ray ray({0, 0, -10}, {0, 0, 2});

    const auto hits = Physics::RaycastAll(ray);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"sphere", "box", "capsule"}));
    const float distances[] = {9.0f, 12.0f, 15.5f};
    for (size_t i = 0; i < hits.size(); ++i) {
        EXPECT_NEAR(hits[i].distance, distances[i], 1e-4f);
        EXPECT_NEAR(glm::distance(hits[i].point, glm::vec3(0, 0, distances[i] - 10)), 0, 1e-4f);
        EXPECT_NEAR(glm::distance(hits[i].normal, glm::vec3(0, 0, -1)), 0, 1e-4f);
    }

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->name(), "sphere");
    EXPECT_FALSE(Physics::Raycast(ray, hit, 8.9f));  // just short of the sphere
    // A limit of 12.5 takes in the box at 12 and leaves out the capsule at 15.5.
    EXPECT_EQ(Physics::RaycastAll(ray, 12.5f).size(), 2u);
}

// Each case builds its own scene through a callback, casts one ray and compares distance, normal
// and point with values worked out by hand.
TEST_F(PhysicsTest, RaysMeetShapesExactlyUnderTheirTransforms) {
    struct Case {
        const char* what;
        std::function<void(PhysicsTest&)> build;
        Ray ray;
        bool hits;
        float distance;
        glm::vec3 normal;
    };
    // Both the sine and the cosine of 45 degrees.
    const float s = std::sqrt(0.5f);
    const Case cases[] = {
        {"sphere radius grows with the largest scale",
         [](PhysicsTest& t) {
             // The default radius 0.5 times the largest scale 3 is 1.5, so the ray from z -10
             // travels 8.5.
             t.Make("c", {0, 0, 0})->transform().SetLocalScale({1, 3, 2});
         },
         Ray({0, 0, -10}, {0, 0, 1}),
         true,
         8.5f,
         {0, 0, -1}},
        {"sphere missed by a hair",
         [](PhysicsTest& t) {
             t.Make("c", {0, 0, 0})->radius = 1.0f;
         },
         Ray({1.01f, 0, -10}, {0, 0, 1}),
         false,
         0,
         {}},
        {"box turned 45 degrees",
         [](PhysicsTest& t) {
             // Turned by 45 degrees, the box points an edge at the ray, at z = -1/s or about
             // -1.414. The ray runs 0.5 to the side, where the slanted face has fallen back to z =
             // -(1/s - 0.5), about -0.914, so the distance is about 9.086.
             auto* b = t.Make<BoxCollider>("c", {0, 0, 0});
             b->size = glm::vec3(2.0f);
             b->transform().SetEulerAngles({0, 45, 0});
         },
         Ray({0.5f, 0, -10}, {0, 0, 1}),
         true,
         10.0f - (1.0f - 0.5f * s) / s,
         {s, 0, -s}},
        {"box offset inside a scaled parent",
         [](PhysicsTest& t) {
             Object* parent = Object::Create("parent");
             parent->transform().SetLocalScale(glm::vec3(2.0f));
             // The parent's scale applies to the offset as well as the size: the center lands at y
             // 2 and the half size becomes 1, so the top is at y 3, 7 below the ray's start.
             t.Make<BoxCollider>("c", {0, 0, 0}, "Untagged", parent)->center = {0, 1, 0};
         },
         Ray({0, 10, 0}, {0, -1, 0}),
         true,
         7.0f,
         {0, 1, 0}},
        {"capsule across the ray's path: the side",
         [](PhysicsTest& t) {
             // Height 4 and radius 0.5 leave a core from x -1.5 to 1.5. The ray at x 1.2 comes
             // down over that core, so it meets the straight side at y 0.5 and not a round end.
             auto* c = t.Make<CapsuleCollider>("c", {0, 0, 0});
             c->direction = CapsuleCollider::X;
             c->height = 4.0f;
         },
         Ray({1.2f, 5, 0}, {0, -1, 0}),
         true,
         4.5f,
         {0, 1, 0}},
        {"capsule along the ray: the round end",
         [](PhysicsTest& t) {
             // The round end reaches x = 4 / 2 = 2, which is 3 from the ray's start at x 5.
             auto* c = t.Make<CapsuleCollider>("c", {0, 0, 0});
             c->direction = CapsuleCollider::X;
             c->height = 4.0f;
         },
         Ray({5, 0, 0}, {-1, 0, 0}),
         true,
         3.0f,
         {1, 0, 0}},
        {"capsule standing on a turned parent lies along its x",
         [](PhysicsTest& t) {
             Object* parent = Object::Create("parent");
             parent->transform().SetEulerAngles({0, 0, 90});
             // The capsule keeps its own y direction; the parent's quarter turn is what lays it
             // along world x. Its tip is then at x -1.5, 8.5 from the start.
             t.Make<CapsuleCollider>("c", {0, 0, 0}, "Untagged", parent)->height = 3.0f;
         },
         Ray({-10, 0, 0}, {1, 0, 0}),
         true,
         8.5f,
         {-1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.build(*this);
        RaycastHit hit;
        // Leaves the test on a mismatch, so the checks below do not read a hit that was never
        // filled in.
        ASSERT_EQ(Physics::Raycast(c.ray, hit), c.hits);
        if (c.hits) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
            EXPECT_NEAR(glm::distance(hit.normal, c.normal), 0, 1e-4f);
            EXPECT_NEAR(glm::distance(hit.point, c.ray.GetPoint(c.distance)), 0, 1e-4f);
        }
        // Without this the shapes of earlier cases would stay at the origin and stop the later
        // rays.
        World::Reset();
    }
}

TEST_F(PhysicsTest, PointerRaysPassThroughTheIgnoreRaycastLayer) {
    Make<CapsuleCollider>("unit", {0, 0, 0})->gameObject().SetLayer(Physics::kIgnoreRaycastLayer);
    Make<BoxCollider>("cell", {0, 0, 3});
    const Ray ray({0, 0, -10}, {0, 0, 1});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(ray, hit));
    EXPECT_EQ(hit.collider->name(), "cell");
    EXPECT_EQ(Names(Physics::RaycastAll(ray)), (std::vector<std::string>{"cell"}));
    // With every layer asked for, the unit in front is hit again, so it was the default mask that
    // hid it.
    ASSERT_TRUE(Physics::Raycast(ray, hit, Physics::kInfinity, Physics::kAllLayers));
    EXPECT_EQ(hit.collider->name(), "unit");
    // This mask holds layer 5 alone, and neither object is on it.
    EXPECT_FALSE(Physics::Raycast(ray, hit, Physics::kInfinity, 1 << 5));
}

TEST_F(PhysicsTest, RaysSeeTriggersUnlessToldNot) {
    Make("zone", {0, 0, 0})->isTrigger = true;
    Make<BoxCollider>("wall", {0, 0, 3});
    const Ray ray({0, 0, -10}, {0, 0, 1});
    // Names the first collider hit under the given trigger setting. The zone stands in front of
    // the wall, so "wall" means that the trigger was passed over.
    auto first = [&](QueryTriggerInteraction q) {
        RaycastHit hit;
        return Physics::Raycast(ray, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers, q)
                   ? hit.collider->name()
                   : std::string("none");
    };
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "zone");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "wall");
    // The global switch decides only for UseGlobal; Collide still finds the zone afterwards.
    // TearDown turns the switch back on.
    Physics::queriesHitTriggers = false;
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "wall");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "zone");
}

TEST_F(PhysicsTest, RaysIgnoreWhatIsNotThereAndWhatSurroundsTheirStart) {
    Make("inactive", {0, 0, 0})->gameObject().SetActive(false);
    SphereCollider* disabled = Make("disabled", {0, 0, 1});
    disabled->SetEnabled(false);
    // No frame is stepped before the cast, so a destroyed object has to vanish from ray casts at
    // once.
    World::Destroy(&Make("destroyed", {0, 0, 2})->gameObject());
    // This and the next two shapes contain the ray's start. The ray must leave each of them
    // without a hit, neither at distance zero nor on the far wall.
    Make("sphere around the start", {0, 0, -10})->radius = 3.0f;
    Make<BoxCollider>("box around the start", {0, 0, -10})->size = glm::vec3(4.0f);
    Make<CapsuleCollider>("capsule around the start", {0, 0, -10});
    Make("target", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->name(), "target");
    // The target's front is at z 4.5, 14.5 from the start, so the limit of 14 below falls short of
    // it.
    EXPECT_NEAR(hit.distance, 14.5f, 1e-4f);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit, 14.0f));

    // Asked directly, a collider answers whatever its state.
    ASSERT_TRUE(disabled->Raycast(Ray({0, 0, -10}, {0, 0, 1}), hit, 100.0f));
    // The disabled sphere's front is at z 0.5, 10.5 from the start. Skipping disabled colliders is
    // thus the scene query's work, not the collider's.
    EXPECT_NEAR(hit.distance, 10.5f, 1e-4f);
}

// A hit may outlive what it struck: its collider handle then reads as empty, and transform()
// returns null instead of a stale pointer.
TEST_F(PhysicsTest, HitsForgetDestroyedColliders) {
    Make("target", {0, 0, 5});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    World::Destroy(&hit.collider->gameObject());
    Step();
    EXPECT_FALSE(hit.collider);
    EXPECT_EQ(hit.transform(), nullptr);
}

TEST_F(PhysicsTest, ZeroDirectionHitsNothingAndSaysSo) {
    Make("target", {0, 0, 0});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, -5}, {0, 0, 0}), hit));
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, -5}, {0, 0, 0})).empty());
    // One message for each of the two calls, so repeats are not swallowed.
    EXPECT_EQ(log->Count("Physics ray cast with a zero direction hits nothing"), 2u);
}

// The formation grid seen from the battle camera: a tap on a cell with a unit standing on it
// reaches the cell; once the cell is hidden, the same tap reaches the ground.
TEST_F(PhysicsTest, TapOnAnOccupiedCellReachesTheCellThenTheGround) {
    Object* camObj = Object::Create("Main Camera");
    camObj->SetTag("MainCamera");
    camObj->transform().SetPosition({0, 30, -20});
    camObj->transform().LookAt({0, 0, 0});
    Camera* cam = camObj->AddComponent<Camera>();
    cam->SetPixelSize(1280, 720);

    // Centered at y -0.5 and 1 thick, so its top surface lies at y 0.
    auto* ground = Make<BoxCollider>("ground", {0, -0.5f, 0}, "Battle ground");
    ground->size = {100, 1, 100};
    BoxCollider* cell = nullptr;
    for (int i = -3; i < 3; ++i)
        for (int j = -3; j < 3; ++j) {
            // Cells rest on the ground from y 0 to 0.1 and are 3.5 wide at a spacing of 4, which
            // leaves gaps of 0.5. The one picked below is centered at x 4, z -8.
            auto* c = Make<BoxCollider>("cell", {4.0f * i, 0.05f, 4.0f * j}, "Untagged");
            c->size = {3.5f, 0.1f, 3.5f};
            if (i == 1 && j == -2) cell = c;
        }
    auto* unit =
        Make<CapsuleCollider>("unit", cell->transform().position() + glm::vec3(0, 1, 0), "Knight");
    // The unit stands in the path of the tap, so the cell is reached only because the default mask
    // leaves this layer out.
    unit->gameObject().SetLayer(2);
    unit->transform().SetLocalScale(glm::vec3(2.0f));

    // Dropping y to 0 gives the ground point under the cell's center. The ray towards it crosses
    // the cell's top first, and meets the ground at this very point once the cell is gone.
    const glm::vec3 spot = cell->transform().position() * glm::vec3(1, 0, 1);  // on the ground
    // The point is projected through Camera::main() and cast back through cam, so the round trip
    // holds only if both are the same camera.
    const glm::vec3 tap = Camera::main()->WorldToScreenPoint(spot);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(tap), hit));
    // Compares pointers because all the cells share one name.
    EXPECT_EQ(hit.collider.get(), cell);
    cell->gameObject().SetActive(false);
    ASSERT_TRUE(Physics::Raycast(cam->ScreenPointToRay(tap), hit));
    EXPECT_TRUE(hit.collider->CompareTag("Battle ground"));
    EXPECT_NEAR(glm::distance(hit.point, spot), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace sf
