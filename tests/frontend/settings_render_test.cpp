// Each setting the player can see, changed through the settings menu's own control and drawn
// offscreen: a setting that did nothing would draw the same picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "frontend/sdl/frame_renderer.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/particles/particle_system.h"
#include "platform/render/mesh_renderer.h"
#include "settings/settings.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

struct Stats {
    double luminance = 0;  // mean over the area
    int matching = 0;      // pixels the predicate picked
};

class SettingsRenderTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        dir_ = fs::temp_directory_path() / ("sf-settings-render-" + TestName());
        fs::remove_all(dir_);
        PlayerPrefs::Open(dir_.string());
        PlayerPrefs::SetInt("AGREED_START_POLICY", 1);
        UnitsRegistry::Init();
        InstallFrontendPictures();
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
        Step(5);
        settings = World::FindObjectOfType<Settings>();
        ASSERT_NE(settings, nullptr);
    }
    void TearDown() override {
        GameTest::TearDown();
        PlayerPrefs::Close();
        fs::remove_all(dir_);
    }
    static std::string TestName() {
        return testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    // One frame; with STICKFIELD_SHOTS set, also written there to be looked at.
    SurfacePtr Render(const std::string& tag) {
        Step();
        std::string err;
        SurfacePtr s = RenderFrameOffscreen(frame_, err);
        EXPECT_TRUE(s) << err;
        if (const char* shots = std::getenv("STICKFIELD_SHOTS"); s && shots)
            WritePng(*s, std::string(shots) + "/" + TestName() + "-" + tag + ".png", err);
        return s;
    }
    template <class Pick>
    static Stats Measure(const SDL_Surface& s, int y0, int y1, Pick pick) {
        Stats st;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < s.w; ++x, ++n) {
                const auto* p = static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * 4;
                st.luminance += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                if (pick(p[0], p[1], p[2])) ++st.matching;
            }
        st.luminance /= n;
        return st;
    }
    static Stats Measure(const SDL_Surface& s) {
        return Measure(s, 0, s.h, [](int, int, int) { return false; });
    }

    fs::path dir_;
    FrameRenderer frame_;
    Settings* settings = nullptr;
};

TEST_F(SettingsRenderTest, LowerBrightnessDarkensTheBattleGround) {
    settings->brightnessSlider->SetValue(1.0f);
    SurfacePtr bright = Render("bright");
    settings->brightnessSlider->SetValue(0.1f);
    SurfacePtr dark = Render("dark");
    ASSERT_TRUE(bright && dark);
    // The ground band between the interface rows.
    const auto any = [](int, int, int) { return false; };
    const Stats b = Measure(*bright, 250, 450, any), d = Measure(*dark, 250, 450, any);
    EXPECT_LT(d.luminance, b.luminance * 0.85) << b.luminance << " vs " << d.luminance;
}

TEST_F(SettingsRenderTest, ALowerQualityLevelDrawsFewerParticles) {
    // A slow, bright green puff in the middle of the view.
    Object* puff = Object::Create("Puff");
    puff->transform().SetPosition({-24, 4, 0});
    auto* ps = puff->AddComponent<ParticleSystem>();
    ps->rateOverTime = 2.0f;
    ps->startLifetime = 5.0f;
    ps->startSize = 2.0f;
    ps->startColor = {0.0f, 1.0f, 0.0f, 1.0f};
    StepSeconds(4.0f);
    const auto green = [](int r, int g, int b) { return g > 200 && r < 80 && b < 80; };
    settings->qualityDropdown->SetValue(5);
    SurfacePtr high = Render("ultra");
    settings->qualityDropdown->SetValue(0);
    SurfacePtr low = Render("very-low");
    ASSERT_TRUE(high && low);
    const int many = Measure(*high, 0, high->h, green).matching;
    const int few = Measure(*low, 0, low->h, green).matching;
    EXPECT_GT(many, 0);
    EXPECT_LT(few, many * 0.6) << many << " vs " << few;
}

TEST_F(SettingsRenderTest, ShadowsAreDrawnOnlyWithinTheShadowDistance) {
    Object* archer = Resources::Load("Units/Archer");
    ASSERT_NE(archer, nullptr);
    for (float x : {-34.0f, -24.0f, -14.0f})
        Instantiate(archer)->transform().SetPosition({x, 0, 0});
    settings->shadowDistanceSlider->SetValue(150.0f);
    SurfacePtr far = Render("far");
    settings->shadowDistanceSlider->SetValue(0.0f);
    SurfacePtr none = Render("none");
    ASSERT_TRUE(far && none);
    // Pixels a shadow darkens; without the setting doing anything there would be none.
    int darker = 0;
    for (int y = 0; y < far->h; ++y)
        for (int x = 0; x < far->w; ++x) {
            const auto* a = static_cast<const uint8_t*>(far->pixels) + y * far->pitch + x * 4;
            const auto* b = static_cast<const uint8_t*>(none->pixels) + y * none->pitch + x * 4;
            if (a[0] + a[1] + a[2] + 30 < b[0] + b[1] + b[2]) ++darker;
        }
    EXPECT_GT(darker, 30);
}

TEST_F(SettingsRenderTest, AntiAliasingSoftensTheEdges) {
    settings->antiAliasingDropdown->SetValue(0);
    SurfacePtr hard = Render("off");
    settings->antiAliasingDropdown->SetValue(3);
    SurfacePtr soft = Render("8x");
    ASSERT_TRUE(hard && soft);
    // Across a hard edge neighbouring pixels jump; a softened edge climbs in smaller steps.
    const auto jumps = [](const SDL_Surface& s) {
        int n = 0;
        for (int y = 150; y < 470; ++y) {  // the battle ground, below the top interface row
            const auto* row = static_cast<const uint8_t*>(s.pixels) + y * s.pitch;
            for (int x = 1; x < s.w; ++x) {
                const uint8_t* a = row + (x - 1) * 4;
                const uint8_t* b = row + x * 4;
                if (std::abs(int(a[0]) - b[0]) + std::abs(int(a[1]) - b[1]) +
                        std::abs(int(a[2]) - b[2]) >
                    120)
                    ++n;
            }
        }
        return n;
    };
    EXPECT_LT(jumps(*soft), jumps(*hard) * 0.9) << jumps(*hard) << " vs " << jumps(*soft);
}

// Each panel in turn, over the dimmed battle; the battle stands still behind it.
TEST_F(SettingsRenderTest, TheOpenMenuDimsTheBattleAndShowsEachPanel) {
    SurfacePtr closed = Render("closed");
    settings->openSettingsMenu();
    struct Panel {
        const char* name;
        void (Settings::*show)();
    };
    const Panel panels[] = {{"general", &Settings::GeneralPanelActive},
                            {"music", &Settings::MusicPanelActive},
                            {"lighting", &Settings::LightningPanelActive},
                            {"camera", &Settings::CameraPanelActive}};
    std::vector<SurfacePtr> shots;
    for (const Panel& panel : panels) {
        // Not `(settings->*panel.show)()`: under gcc 12's undefined-behaviour checks, a call
        // through a member pointer on a member of the fixture's base checks a stray address
        // and reports a misaligned fixture.
        std::invoke(panel.show, settings);
        shots.push_back(Render(panel.name));
        ASSERT_TRUE(shots.back());
    }
    ASSERT_TRUE(closed);
    // A corner outside the window is the battle, dimmed.
    const auto any = [](int, int, int) { return false; };
    EXPECT_LT(Measure(*shots[0], 0, 40, any).luminance,
              Measure(*closed, 0, 40, any).luminance * 0.7);
    // Each panel draws something of its own in the window's middle.
    for (int i = 1; i < 4; ++i) {
        int differ = 0;
        for (int y = 250; y < 500; ++y)
            for (int x = 300; x < 980; ++x) {
                const auto* a =
                    static_cast<const uint8_t*>(shots[i]->pixels) + y * shots[i]->pitch + x * 4;
                const auto* b =
                    static_cast<const uint8_t*>(shots[0]->pixels) + y * shots[0]->pitch + x * 4;
                differ += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
            }
        EXPECT_GT(differ, 1000) << panels[i].name;
    }
}

}  // namespace
}  // namespace sf
