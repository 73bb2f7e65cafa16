// The walkable rectangle: agents kept inside, destinations moved onto it, its height, and the
// corners as templates give them.
#include "nav_fixture.h"
#include "platform/core/resources.h"

namespace sf {
namespace {

// Checks a NavSurface through what agents report and where they end up. Two tests place grounds
// and agents directly, then step the world and read positions and destinations; the third builds
// the surface from template text and compares its corners and the log. The expected edges are
// those of the rectangle drawn in by 0.5 on each side, so a ground reaching x = 10 stops an agent
// at 9.5.
class NavSurfaceTest : public test::NavTest {};

TEST_F(NavSurfaceTest, AgentsStayInsideAndDestinationsOutsideAreMovedOntoIt) {
    MakeGround({-10, -5}, {10, 5}, 2.0f);
    NavAgent* walker = MakeAgent({0, 7, 0});
    NavAgent* outside = MakeAgent({30, 0, 30});
    walker->SetDestination({50, 0, 0});
    EXPECT_EQ(walker->destination(), glm::vec3(9.5f, 2.0f, 0.0f));  // the agent's radius fits
    Step();
    EXPECT_FLOAT_EQ(Pos(walker).y, 2.0f);
    EXPECT_EQ(Pos(outside), glm::vec3(9.5f, 2.0f, 4.5f));

    // Zero velocity alone could also hold before the walker sets off from x = 0, so the wait asks
    // for progress past x = 1 as well.
    ASSERT_TRUE(
        StepUntil([&] { return walker->velocity() == glm::vec3(0.0f) && Pos(walker).x > 1.0f; }));
    EXPECT_NEAR(Pos(walker).x, 9.5f, 0.02f);
    EXPECT_LT(walker->remainingDistance(), 0.02f);

    // Shoved against the edge by a crowd, nobody leaves the ground.
    std::vector<NavAgent*> crowd;
    // Twenty agents start from x = -8 to 7.2 and aim past the z edge at five x values, so four
    // compete for each spot.
    for (int i = 0; i < 20; ++i) {
        crowd.push_back(MakeAgent({-8.0f + 0.8f * static_cast<float>(i), 0, 0}));
        crowd.back()->SetDestination({static_cast<float>(i % 5), 0, 40});
    }
    for (int frame = 0; frame < 300; ++frame) {
        Step();
        for (const NavAgent* a : crowd) {
            ASSERT_LE(Pos(a).z, 4.5f + 1e-4f);
            ASSERT_GE(Pos(a).x, -9.5f - 1e-4f);
        }
    }
}

TEST_F(NavSurfaceTest, TheLastEnabledSurfaceIsUsedAndWithoutOneThePlaneIsOpen) {
    NavAgent* a = MakeAgent({0, 0, 0});
    a->SetDestination({100, 0, 0});
    EXPECT_EQ(a->destination(), glm::vec3(100, 0, 0));
    NavSurface* big = MakeGround({-50, -50}, {50, 50});
    NavSurface* small = MakeGround({-5, -5}, {5, 5}, 1.0f);
    // The destination was set once, to x = 100, yet each read gives the point for the surface now
    // in use: 5 - 0.5 = 4.5 here, 49.5 on the big one, and 100 again with none.
    EXPECT_EQ(a->destination(), glm::vec3(4.5f, 1.0f, 0.0f));
    small->gameObject().SetActive(false);
    EXPECT_EQ(a->destination(), glm::vec3(49.5f, 0.0f, 0.0f));
    World::Destroy(&big->gameObject());
    Step();
    EXPECT_EQ(a->destination(), glm::vec3(100, 0, 0));
}

TEST_F(NavSurfaceTest, CornersFromTemplates) {
    struct Case {
        const char* fields;
        glm::vec2 lower, upper;
        const char* message;  // the log line, or null when it loads quietly
    };
    const Case cases[] = {
        {R"("min": [-60, -40], "max": [60, 40])", {-60, -40}, {60, 40}, nullptr},
        {R"("min": [-60, 0, -40], "max": [60, 0, 40], "height": 0.5)",
         {-60, -40},
         {60, 40},
         nullptr},
        {R"("min": [10, 5], "max": [-10, -5])",
         {-10, -5},
         {10, 5},
         "NavSurface on 'Ground': min (10, 5) is not below max (-10, -5); using the rectangle they "
         "span"},
        {R"("min": [1], "max": [2, 2])",
         {},
         {},
         "template Scenes/Ground: NavSurface.min: expected a corner [x, z] or [x, y, z]"},
        {R"("min": [1, "a"], "max": [2, 2])",
         {},
         {},
         "template Scenes/Ground: NavSurface.min: expected numbers in the corner"},
    };
    for (const Case& c : cases) {
        log->lines.clear();
        // The cases share one template path, so the cache is emptied before each load.
        Resources::ClearCache();
        const std::string text =
            std::string(R"({"name": "Ground", "components": [{"type": "NavSurface", )") + c.fields +
            "}]}";
        Object* proto = Resources::LoadFromText(text, "Scenes/Ground");
        // A failed load passes only if the case names a message and the log holds it; the swapped
        // corners also log one but still load.
        if (!proto) {
            EXPECT_TRUE(c.message && log->Contains(c.message)) << c.fields;
            continue;
        }
        auto* s = Instantiate(proto)->GetComponent<NavSurface>();
        EXPECT_EQ(s->lower(), c.lower) << c.fields;
        EXPECT_EQ(s->upper(), c.upper) << c.fields;
        if (c.message)
            EXPECT_TRUE(log->Contains(c.message)) << c.fields;
        else
            EXPECT_TRUE(log->lines.empty()) << c.fields << ": " << log->lines.front().text;
        World::Destroy(&s->gameObject());
        Step();
    }
}

}  // namespace
}  // namespace sf
