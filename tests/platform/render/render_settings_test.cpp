// Fog as the renderer will apply it, and the settings' reset.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/render_settings.h"

namespace sf {
namespace {

// Sets the static fog values, asks FogVisibility for the share of a surface still seen at a
// distance, from 1 for clear to 0 for hidden, and compares it with values worked out by hand. A
// second test checks mode names and the reset. The settings are static, so both ends of a test
// restore the defaults.
class RenderSettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { RenderSettings::Reset(); }
    void TearDown() override { RenderSettings::Reset(); }
};

TEST_F(RenderSettingsTest, FogVisibilityByModeAndDistance) {
    RenderSettings::fogStartDistance = 100.0f;
    RenderSettings::fogEndDistance = 300.0f;
    RenderSettings::fogDensity = 0.01f;
    struct Case {
        bool fog;
        FogMode mode;
        float distance, visibility;
    };
    // Linear fog gives (end - distance) / (end - start): at 200 that is 100 / 200 = 0.5, and at
    // 400 it would be -0.5, which is held at 0. The exponential modes use density times distance,
    // 0.01 * 100 = 1, and its square, (0.01 * 200)² = 4. A distance of -5 would give more than 1
    // and is held at 1.
    const Case cases[] = {
        {false, FogMode::Linear, 1000.0f, 1.0f},  // fog off: values kept, nothing drawn
        {true, FogMode::Linear, 50.0f, 1.0f},
        {true, FogMode::Linear, 200.0f, 0.5f},
        {true, FogMode::Linear, 400.0f, 0.0f},
        {true, FogMode::Exponential, 100.0f, std::exp(-1.0f)},
        {true, FogMode::ExponentialSquared, 200.0f, std::exp(-4.0f)},
        {true, FogMode::Exponential, -5.0f, 1.0f},
        {true, static_cast<FogMode>(7), 200.0f, 1.0f},  // a bad mode from data draws no fog
    };
    for (const Case& c : cases) {
        // The name is also asked for the mode 7, so FogModeName must cope with a value outside the
        // enum.
        SCOPED_TRACE(testing::Message()
                     << RenderSettings::FogModeName(c.mode) << " at " << c.distance);
        RenderSettings::fog = c.fog;
        RenderSettings::fogMode = c.mode;
        EXPECT_NEAR(RenderSettings::FogVisibility(c.distance), c.visibility, 1e-6f);
    }
    RenderSettings::fogEndDistance = RenderSettings::fogStartDistance;  // no span: a hard edge
    // The last case left the bad mode behind, which would give 1 at both distances. Fog itself is
    // still on.
    RenderSettings::fogMode = FogMode::Linear;
    EXPECT_EQ(RenderSettings::FogVisibility(99.0f), 1.0f);
    EXPECT_EQ(RenderSettings::FogVisibility(100.0f), 0.0f);
}

TEST_F(RenderSettingsTest, ModeNamesForTheLogAndResetRestoresDefaults) {
    EXPECT_EQ(RenderSettings::FogModeName(FogMode::Linear), "Linear");
    EXPECT_EQ(RenderSettings::FogModeName(FogMode::Exponential), "Exponential");
    EXPECT_EQ(RenderSettings::FogModeName(FogMode::ExponentialSquared), "ExponentialSquared");
    EXPECT_EQ(static_cast<int>(FogMode::Linear), 1);  // scene data stores these numbers

    // These values must differ from the defaults, or the checks after Reset would prove nothing.
    RenderSettings::ambientLight = {0.7f, 0.7f, 0.7f, 1.0f};
    RenderSettings::fog = true;
    RenderSettings::skybox = "Skies/Sunset";
    RenderSettings::Reset();
    EXPECT_FALSE(RenderSettings::fog);
    EXPECT_TRUE(RenderSettings::skybox.empty());
    EXPECT_NE(RenderSettings::ambientLight, Color(0.7f, 0.7f, 0.7f, 1.0f));
}

}  // namespace
}  // namespace sf
