#pragma once
// The battle scene loaded for a returning player (no consent screen) and drawn offscreen the
// way the window draws it, at the screen size the test chose before SetUp.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/scenes.h"
#include "frontend/sdl/frame_renderer.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/core/application.h"
#include "platform/core/prefs.h"
#include "support/game_fixture.h"

namespace sf::test {

struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
};

// Screen points have their origin at the bottom left, surfaces at the top left.
inline Pixel At(const SDL_Surface& s, glm::vec2 screen) {
    const int x = static_cast<int>(screen.x), y = s.h - 1 - static_cast<int>(screen.y);
    const auto* p = static_cast<const uint8_t*>(s.pixels) + y * s.pitch + x * 4;
    return {p[0], p[1], p[2]};
}

class GameSceneRenderTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        char pattern[] = "/tmp/sf-frontend-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dataDir_ = pattern;
        PlayerPrefs::Open(dataDir_);
        PlayerPrefs::SetInt("AGREED_START_POLICY", 1);  // a returning player: no consent screen
        UnitsRegistry::Init();
        InstallFrontendPictures();
        RegisterScenes();
        ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
        Step(30);
    }
    void TearDown() override {
        GameTest::TearDown();
        PlayerPrefs::Close();
        std::filesystem::remove_all(dataDir_);
        Screen::width = 1280;
        Screen::height = 720;
    }
    SurfacePtr Render() {
        std::string err;
        SurfacePtr s = RenderFrameOffscreen(frame_, err);
        EXPECT_TRUE(s) << err;
        return s;
    }

    std::string dataDir_;
    FrameRenderer frame_;
};

}  // namespace sf::test
