// Lights: the list the renderer reads, and which one is the sun.
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Checks which lights the scene offers to a renderer and how one of them is picked as the sun.
// Lights are made through the fixture, then disabled, deactivated or destroyed one after another,
// and the static queries are asked again after each change. The chosen sun is static state in
// RenderSettings, so it is reset before and after every test.
class LightTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        RenderSettings::Reset();
    }
    void TearDown() override {
        EngineTest::TearDown();
        RenderSettings::Reset();
    }
    Light* Make(const char* name, LightType type, float intensity) {
        auto* l = Object::Create(name)->AddComponent<Light>();
        l->type = type;
        l->intensity = intensity;
        return l;
    }
};

TEST_F(LightTest, SunIsTheNamedLightElseTheBrightestDirectionalOne) {
    EXPECT_EQ(Light::sun(), nullptr);
    // Its intensity of 5 is far above the directional lights' 1.2, so a search that ignored the
    // type would pick it.
    Light* lamp = Make("Lamp", LightType::Point, 5.0f);
    Light* dim = Make("Dim", LightType::Directional, 0.5f);
    Light* bright = Make("Directional Light", LightType::Directional, 1.2f);
    Light* twin = Make("Twin", LightType::Directional, 1.2f);
    EXPECT_EQ(Light::sun(), bright);  // the first of equals; a brighter point light is no sun

    // The named light wins although it is the dimmest directional one, 0.5 against 1.2.
    RenderSettings::sun = dim;
    EXPECT_EQ(Light::sun(), dim);
    dim->SetEnabled(false);
    EXPECT_EQ(Light::sun(), bright);  // a disabled sun falls back to the search
    bright->gameObject().SetActive(false);
    EXPECT_EQ(Light::sun(), twin);
    World::Destroy(&twin->gameObject());
    Step();
    // No candidate is left: dim is disabled, bright is inactive and twin is gone. The lamp is
    // still listed but cannot take the role.
    EXPECT_EQ(Light::sun(), nullptr);
    EXPECT_EQ(Light::All(), (std::vector<Light*>{lamp}));
}

TEST_F(LightTest, AllListsEnabledLightsOnActiveObjectsOnly) {
    Light* a = Make("A", LightType::Spot, 1.0f);
    Light* b = Make("B", LightType::Point, 1.0f);
    a->SetEnabled(false);
    EXPECT_EQ(Light::All(), (std::vector<Light*>{b}));
    a->SetEnabled(true);
    b->gameObject().SetActive(false);
    EXPECT_EQ(Light::All(), (std::vector<Light*>{a}));

    Object* proto = Resources::LoadFromText(R"({"name": "Fire", "components": [
        {"type": "Light", "lightType": 2, "color": [1, 0.5, 0], "intensity": 2, "range": 12}]})",
                                            "Fire");
    ASSERT_TRUE(proto);
    EXPECT_EQ(Light::All().size(), 1u);  // a template's light is not in the scene
    Light* fire = Instantiate(proto)->GetComponent<Light>();
    EXPECT_EQ(fire->type, LightType::Point);
    // The data gives three colour components, and the missing alpha becomes 1.
    EXPECT_EQ(fire->color, Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(fire->range, 12.0f);
    // The copy made by Instantiate is listed while its template stays out, and b is still
    // inactive.
    EXPECT_EQ(Light::All(), (std::vector<Light*>{a, fire}));
}

}  // namespace
}  // namespace sf
