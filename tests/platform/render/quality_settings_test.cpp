// Quality levels: presets applied whole, single settings overridden until the next level change.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/quality_settings.h"

namespace sf {
namespace {

// Checks the static quality settings against the preset table kQualityLevels. Setting a level
// copies its preset into the individual settings, which can then be overwritten one by one without
// changing the level number. The next valid level change replaces those overrides, and an invalid
// one leaves everything alone. The settings are shared by the whole process, so they are reset
// around every test, and the captured log shows what was reported.
class QualitySettingsTest : public ::testing::Test {
  protected:
    void SetUp() override { QualitySettings::Reset(); }
    void TearDown() override { QualitySettings::Reset(); }
    ScopedLogCapture log;
};

TEST_F(QualitySettingsTest, SixLevelsFromCheapestToDearest) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Very Low", "Low", "Medium",
                                                                  "High", "Very High", "Ultra"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::kDefaultLevel);
    // No step up may make anything cheaper.
    for (int i = 1; i < 6; ++i) {
        SCOPED_TRACE(QualitySettings::names()[i]);
        // Comparing neighbours is enough, because the order carries over from level 0 up to level
        // 5. The enum settings are compared by their underlying numbers, so their enumerators must
        // stay in order of rising cost.
        const QualityLevel &lo = kQualityLevels[i - 1], &hi = kQualityLevels[i];
        EXPECT_GE(hi.pixelLightCount, lo.pixelLightCount);
        EXPECT_GE(hi.shadows, lo.shadows);
        EXPECT_GE(hi.shadowResolution, lo.shadowResolution);
        EXPECT_GE(hi.shadowDistance, lo.shadowDistance);
        EXPECT_GE(hi.shadowCascades, lo.shadowCascades);
        EXPECT_GE(hi.skinWeights, lo.skinWeights);
        // This one runs the other way: it is 1 at level 0, and a higher level may only keep or
        // lower it.
        EXPECT_LE(hi.masterTextureLimit, lo.masterTextureLimit);
        EXPECT_GE(hi.anisotropicFiltering, lo.anisotropicFiltering);
        EXPECT_GE(hi.antiAliasing, lo.antiAliasing);
        EXPECT_GE(hi.lodBias, lo.lodBias);
    }
}

TEST_F(QualitySettingsTest, LevelAppliesItsPresetAndOverridesLastUntilTheNextLevel) {
    QualitySettings::SetQualityLevel(0);
    EXPECT_EQ(QualitySettings::shadows, ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::masterTextureLimit, 1);
    EXPECT_EQ(QualitySettings::skinWeights, SkinWeights::OneBone);

    QualitySettings::shadowDistance = 55.0f;
    QualitySettings::shadowCascades = 4;
    QualitySettings::blendWeights = SkinWeights::FourBones;  // the older name, the same setting
    QualitySettings::shadowProjection = ShadowProjection::CloseFit;
    // Overrides do not turn the level into another one; it still reads 0.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(QualitySettings::skinWeights, SkinWeights::FourBones);

    QualitySettings::SetQualityLevel(5);
    // The expected values come from the table, so a preset can be tuned without touching these
    // checks.
    const QualityLevel& ultra = kQualityLevels[5];
    EXPECT_EQ(QualitySettings::shadowDistance, ultra.shadowDistance);
    EXPECT_EQ(QualitySettings::shadowCascades, ultra.shadowCascades);
    EXPECT_EQ(QualitySettings::skinWeights, ultra.skinWeights);
    EXPECT_EQ(QualitySettings::shadowProjection, ultra.shadowProjection);
    EXPECT_EQ(QualitySettings::antiAliasing, ultra.antiAliasing);
    EXPECT_EQ(QualitySettings::anisotropicFiltering, AnisotropicFiltering::ForceEnable);
}

TEST_F(QualitySettingsTest, CheapChangeKeepsAntiAliasingAndBadLevelChangesNothing) {
    QualitySettings::SetQualityLevel(0);
    // Passing false applies the new preset except for the costly anti-aliasing, which stays at the
    // value of level 0.
    QualitySettings::SetQualityLevel(5, false);
    EXPECT_EQ(QualitySettings::antiAliasing, kQualityLevels[0].antiAliasing);
    EXPECT_EQ(QualitySettings::shadowDistance, kQualityLevels[5].shadowDistance);

    // An override that serves as a marker: a bad level that applied a preset anyway could
    // overwrite it.
    QualitySettings::vSyncCount = 2;
    // The two values just outside the valid range of 0 to 5.
    for (int bad : {-1, 6}) {
        QualitySettings::SetQualityLevel(bad);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
        EXPECT_EQ(QualitySettings::vSyncCount, 2);
    }
    EXPECT_EQ(log->Count("QualitySettings: no quality level 6 (there are 0 to 5)"), 1u);
    // Stepping up stops at the last level instead of wrapping round or going past the table.
    QualitySettings::IncreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);  // already at the top
    QualitySettings::DecreaseLevel();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
}

}  // namespace
}  // namespace sf
