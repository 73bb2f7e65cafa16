// Finding objects by name, tag and component type: only what a player could see.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

class FindBeacon : public Component {
    SF_COMPONENT(FindBeacon)
};
// The prototype text in SetUp names this type as a string, so the class has to be registered for
// the loader to find it.
SF_REGISTER(FindBeacon);

class FindTest : public test::EngineTest {
  protected:
    // alpha(Enemy, 2 beacons)  beta(Enemy, beacon disabled)  gamma(Friend, inactive)
    //   └ delta(Enemy, beacon; inactive through gamma)        epsilon(Enemy, being destroyed)
    // plus a prototype "Proto" (Enemy, beacon), which is not in the scene.
    void SetUp() override {
        EngineTest::SetUp();
        alpha = Make("alpha", "Enemy");
        alphaBeacons = {alpha->AddComponent<FindBeacon>(), alpha->AddComponent<FindBeacon>()};
        beta = Make("beta", "Enemy");
        // Only the component is switched off. beta itself stays active, so searches by name and
        // tag find it while the search by type does not.
        beta->AddComponent<FindBeacon>()->SetEnabled(false);
        gamma = Make("gamma", "Friend");
        delta = Make("delta", "Enemy", gamma);
        deltaBeacon = delta->AddComponent<FindBeacon>();
        // Only gamma's own flag is cleared. delta becomes inactive through its parent, which tests
        // that searches look at the whole chain and not just at the object.
        gamma->SetActive(false);
        // Destruction completes at the end of a frame and SetUp runs no step, so epsilon still
        // exists during the tests but must already be hidden.
        Destroy(Make("epsilon", "Enemy"));
        proto = Resources::LoadFromText(
            R"({"name": "Proto", "tag": "Enemy", "components": [{"type": "FindBeacon"}]})",
            "proto");
        ASSERT_NE(proto, nullptr);
    }
    static Object* Make(const char* name, const char* tag, Object* parent = nullptr) {
        Object* o = Object::Create(name, parent);
        o->SetTag(tag);
        return o;
    }
    Object *alpha, *beta, *gamma, *delta, *proto;
    // Kept in the order they were added, the order in which the search by type must return them.
    std::vector<FindBeacon*> alphaBeacons;
    FindBeacon* deltaBeacon;
};
TEST_F(FindTest, FindByNameSeesOnlyActiveSceneObjects) {
    struct Case {
        const char* name;
        Object* expected;
    };
    const Case cases[] = {{"alpha", alpha},    {"beta", beta},       {"gamma", nullptr},
                          {"delta", nullptr},  {"epsilon", nullptr}, {"Proto", nullptr},
                          {"nobody", nullptr}, {"", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Object::Find(c.name), c.expected);
    }
}

TEST_F(FindTest, FindByTagGivesTheFirstOrAllActiveInCreationOrder) {
    EXPECT_EQ(Object::FindWithTag("Enemy"), alpha);
    // delta, epsilon and the prototype carry the same tag and must all be left out.
    EXPECT_EQ(Object::FindGameObjectsWithTag("Enemy"), (std::vector<Object*>{alpha, beta}));
    EXPECT_EQ(Object::FindWithTag("Friend"), nullptr);
    EXPECT_TRUE(Object::FindGameObjectsWithTag("Friend").empty());
    EXPECT_TRUE(Object::FindGameObjectsWithTag("Untagged").empty());
}

TEST_F(FindTest, FindByComponentTypeSkipsInactiveObjectsAndDisabledComponents) {
    // Four objects besides alpha exist or are loaded, and three of them hold beacons: beta's is
    // disabled, delta's is under an inactive parent and the prototype's is outside the scene.
    EXPECT_EQ(World::FindObjectOfType<FindBeacon>(), alphaBeacons[0]);
    EXPECT_EQ(World::FindObjectsOfType<FindBeacon>(), alphaBeacons);
}

TEST_F(FindTest, ReactivatingAParentMakesItsTreeFindableAgain) {
    gamma->SetActive(true);
    EXPECT_EQ(Object::Find("gamma"), gamma);
    EXPECT_EQ(Object::Find("delta"), delta);
    // delta takes its place by creation, after beta, although it became active last.
    EXPECT_EQ(Object::FindGameObjectsWithTag("Enemy"), (std::vector<Object*>{alpha, beta, delta}));
    std::vector<FindBeacon*> all = alphaBeacons;
    all.push_back(deltaBeacon);
    EXPECT_EQ(World::FindObjectsOfType<FindBeacon>(), all);
    alpha->SetActive(false);
    // With alpha inactive both its beacons drop out, and beta's is still disabled, so the first
    // match is delta's.
    EXPECT_EQ(World::FindObjectOfType<FindBeacon>(), deltaBeacon);
}

}  // namespace
}  // namespace sf
