/*
 * Checks the look of the surroundings: ground tint and turn, the scene's camera, light and fog
 * settings, and the colour helpers. Ground pieces take their colour and rotation from statics of
 * TerrainVisuals, which stay the same until NewValues draws again, so pieces made between two
 * draws match. Component tests build their objects, run a frame with Step and then read the
 * results, because the values are applied while the frame runs. The colour helpers are called
 * directly, without a world.
 */
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"
#include "support/game_fixture.h"
#include "visuals/ambient_light_settings.h"
#include "visuals/terrain_visuals.h"
#include "visuals/utils.h"

namespace sf {
namespace {

class EnvironmentTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
    }
    MeshRenderer* Ground() {
        Object* o = Object::Create("ground");
        auto* r = o->AddComponent<MeshRenderer>();
        o->AddComponent<TerrainVisuals>();
        return r;
    }
};

TEST_F(EnvironmentTest, GroundPiecesOfARunShareTintAndTurnUntilNewValues) {
    MeshRenderer* a = Ground();
    MeshRenderer* b = Ground();
    Step();
    EXPECT_EQ(a->material->color, b->material->color);
    EXPECT_EQ(a->material->tintColor, a->material->color);
    // Compared with a tolerance because the angle is read back from the stored rotation, while two
    // pieces turned alike must match exactly.
    EXPECT_NEAR(a->transform().localEulerAngles().z, TerrainVisuals::_rotation, 1e-3f);
    EXPECT_EQ(a->transform().rotation(), b->transform().rotation());
    const Color before = TerrainVisuals::_color;
    const float turn = TerrainVisuals::_rotation;
    TerrainVisuals::NewValues();  // a victory
    MeshRenderer* c = Ground();
    Step();
    EXPECT_EQ(c->material->color, TerrainVisuals::_color);
    // Either one may repeat by chance, as white comes up in about three draws of ten, so a change
    // in one of them is enough.
    EXPECT_TRUE(before != TerrainVisuals::_color || turn != TerrainVisuals::_rotation);
}

TEST_F(EnvironmentTest, NewValuesAreWhiteVividOrMutedInTheRightShares) {
    int white = 0, bright = 0, muted = 0;
    for (int i = 0; i < 3000; ++i) {
        TerrainVisuals::NewValues();
        const Color c = TerrainVisuals::_color;
        const float mx = std::max({c.r, c.g, c.b});
        // White has to be tested first: its largest channel is 1 too, so it would otherwise count
        // as bright.
        if (c == Color(1, 1, 1, 1))
            ++white;
        else if (std::abs(mx - 1.0f) < 1e-4f)
            ++bright;
        else if (std::abs(mx - 0.6f) < 1e-4f)
            ++muted;
        EXPECT_EQ(TerrainVisuals::_rotation, std::floor(TerrainVisuals::_rotation));
        EXPECT_LT(TerrainVisuals::_rotation, 360.0f);
    }
    // With 3000 draws the standard deviation of a share is under 0.01, so 0.04 is more than four
    // of them and chance rarely breaks the test.
    EXPECT_NEAR(white / 3000.0, 0.30, 0.04);
    EXPECT_NEAR(bright / 3000.0, 0.35, 0.04);
    EXPECT_NEAR(muted / 3000.0, 0.35, 0.04);
}

TEST_F(EnvironmentTest, AmbientSettingsApplyCameraLightAndFogEvenWithFogOff) {
    auto* cam = Object::Create("Main Camera")->AddComponent<Camera>();
    Object* sun = Object::Create("Directional Light");
    auto* light = sun->AddComponent<Light>();
    RenderSettings::skybox = "Sky/Old";
    auto* s = Object::Create("background")->AddComponent<AmbientLightSettings>();
    s->backgroundColor = {0.1f, 0.2f, 0.3f, 1};
    s->lightDirectionalColor = {1, 0.9f, 0.8f, 1};
    s->lightDirectionalIntensity = 1.4f;
    s->useFog = false;
    // Distances and mode are set although fog is off, and they must still reach the render
    // settings.
    s->fogStart = 40;
    s->fogEnd = 90;
    s->_fogMode = 2;
    s->_backgroundType = 1;  // sky box, but no material: the old one stays
    Step();
    EXPECT_EQ(cam->backgroundColor, s->backgroundColor);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::Skybox);
    EXPECT_EQ(light->color, s->lightDirectionalColor);
    EXPECT_FLOAT_EQ(light->intensity, 1.4f);
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_FLOAT_EQ(RenderSettings::fogStartDistance, 40.0f);
    EXPECT_FLOAT_EQ(RenderSettings::fogEndDistance, 90.0f);
    EXPECT_EQ(RenderSettings::fogMode, FogMode::Exponential);
    EXPECT_EQ(RenderSettings::skybox, "Sky/Old");
    EXPECT_TRUE(log->Contains("Fog mode Exponential"));
}

TEST(ColorUtils, HsvAndCharacterCodes) {
    EXPECT_EQ(HSVToRGB(0, 1, 1), Color(1, 0, 0, 1));
    EXPECT_EQ(HSVToRGB(1.0f / 3.0f, 1, 1), Color(0, 1, 0, 1));
    const Color c = Utils::GetColorFromChar(U'A');  // 65: hue 0.65
    EXPECT_EQ(c, HSVToRGB(0.65f, 1, 1));
    // Only the code modulo 100 counts: 165 leaves 65, the same hue as 'A'.
    EXPECT_EQ(Utils::GetColorFromChar(165), c);  // repeats every 100 codes
    Random::InitState(3);
    const Color r = Utils::RandomColor(0.5f, 0.8f);
    // The largest channel of an HSV colour equals its value, so this holds for whatever hue was
    // drawn.
    EXPECT_NEAR(std::max({r.r, r.g, r.b}), 0.8f, 1e-5f);
}

}  // namespace
}  // namespace sf
