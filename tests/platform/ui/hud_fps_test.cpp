#include "platform/ui/hud_fps.h"

#include "platform/core/time.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

using HudFpsTest = test::EngineTest;

TEST_F(HudFpsTest, AveragesEachHalfSecondWindowAndShowsTwoDecimals) {
    Object* meter = Object::Create("FPS");
    Text* label = meter->AddComponent<Text>();
    meter->AddComponent<HUDFPS>();
    Step(20);
    EXPECT_EQ(HUDFPS::fps, 0.0f) << "nothing before the first window ends";
    EXPECT_EQ(label->text, "");
    Step(15);
    EXPECT_NEAR(HUDFPS::fps, 60.0f, 0.01f);
    EXPECT_EQ(label->text, "60.00 FPS");

    // Slow motion is still measured in real frames.
    Time::timeScale = 0.5f;
    Step(150);
    EXPECT_NEAR(HUDFPS::fps, 60.0f, 0.01f);
    Time::timeScale = 0.0f;
    Step(10);
    EXPECT_NEAR(HUDFPS::fps, 60.0f, 0.01f) << "a paused frame measures nothing";
}

TEST_F(HudFpsTest, TheMeanOfFrameRatesNotFramesOverSeconds) {
    Object::Create("FPS")->AddComponent<HUDFPS>();
    Step();  // starts the meter
    for (int i = 0; i < 21; ++i) World::Step(i % 2 ? 1.0f / 30.0f : 1.0f / 60.0f);
    // Rates of 60 and 30 in turn: 45 (frames over seconds would give 40).
    EXPECT_NEAR(HUDFPS::fps, 45.0f, 1.0f);
}

TEST_F(HudFpsTest, ReadsZeroWithoutAMeter) {
    Object* meter = Object::Create("FPS");
    meter->AddComponent<HUDFPS>();  // no Text: it only measures
    Step(40);
    EXPECT_GT(HUDFPS::fps, 14.0f);
    World::Destroy(meter);
    Step();
    EXPECT_EQ(HUDFPS::fps, 0.0f);
}

}  // namespace
}  // namespace sf
