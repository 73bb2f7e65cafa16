// The battle scene drawn offscreen the way the window draws it, and the screenshot command.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <string>
#include <vector>

#include "frontend/game_scene_fixture.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/ads/house_ad.h"
#include "platform/core/prefs.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "support/program_runner.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

using test::At;
using test::GameSceneRenderTest;
using test::Pixel;

TEST_F(GameSceneRenderTest, GroundFillsTheMiddleBandAndTheSetupButtonsDrawOverIt) {
    // A ground colour no sky, cell or interface has, so its pixels are easy to tell.
    Object* turf = Object::Find("Turf");
    ASSERT_NE(turf, nullptr);
    turf->GetComponent<MeshRenderer>()->material.Edit().color = {0.8f, 0.1f, 0.1f, 1.0f};
    SurfacePtr shot = Render();
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->w, Screen::width);
    ASSERT_EQ(shot->h, Screen::height);
    int ground = 0, samples = 0;
    for (int y = shot->h * 2 / 5; y < shot->h * 3 / 5; y += 8)
        for (int x = 0; x < shot->w; x += 8, ++samples) {
            const Pixel p = At(*shot, {x, y});
            if (p.r > 2 * p.g && p.r > 2 * p.b && p.r > 80) ++ground;
        }
    EXPECT_GT(ground, samples / 3) << ground << " of " << samples;

    const std::vector<std::string> buttons = {"Play Button", "Clear Button", "UnarmedKnight"};
    std::vector<Pixel> withPanel;
    for (const std::string& name : buttons) {
        Object* b = Object::Find(name);
        ASSERT_NE(b, nullptr) << name;
        withPanel.push_back(At(*shot, ScreenRectOf(*b).center()));
    }
    std::vector<glm::vec2> centres;
    for (const std::string& name : buttons)
        centres.push_back(ScreenRectOf(*Object::Find(name)).center());
    Object* panel = Object::Find("Setup Panel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(false);
    SurfacePtr bare = Render();
    ASSERT_TRUE(bare);
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_NE(withPanel[i], At(*bare, centres[i])) << buttons[i] << " is not drawn";
}

// Our own advertisement covers the battle whole; its close button comes after three seconds.
TEST_F(GameSceneRenderTest, TheHouseAdvertisementCoversTheBattleAndOffersCloseLater) {
    ASSERT_NE(HouseAd::Show("test"), nullptr);
    Step();
    SurfacePtr early = Render();
    ASSERT_TRUE(early);
    // Inside the close button, left of its cross.
    const glm::vec2 closeSpot{Screen::width - 16.0f - 56.0f, Screen::height - 16.0f - 32.0f};
    const Pixel backdrop = At(*early, {8, 8});
    EXPECT_LT(backdrop.r + backdrop.g + backdrop.b, 60) << "a dark frame round the picture";
    EXPECT_EQ(At(*early, closeSpot), backdrop) << "no close button yet";
    StepSeconds(3.1f);
    SurfacePtr later = Render();
    ASSERT_TRUE(later);
    const Pixel close = At(*later, closeSpot);
    EXPECT_GT(close.r, close.g + 60) << "the red close button";
}

class ScreenshotCommandTest : public test::ProgramTest {};

TEST_F(ScreenshotCommandTest, WritesAPngOfTheScreenSizeAndRefusesAPathItCannotWrite) {
    const std::string shot = dir_ + "/shot.png";
    test::Outcome o = Run({"run", "--scene", "Game", "--frames", "10", "--seed", "1", "--data-dir",
                           dir_, "--screenshot", shot});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(shot.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    stbi_image_free(pixels);
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);

    // A castle battle run past its end finishes on the map: the picture shows the map as the
    // window would, its zone cards filled in (white names on the first card's header).
    const std::string map = dir_ + "/map.png";
    o = Run({"run", "--scene", "Game", "--location", "0_0", "--battle-seconds", "300", "--seed",
             "1", "--data-dir", dir_ + "/castle", "--screenshot", map});
    ASSERT_EQ(o.exitCode, 0) << o.err;
    pixels = stbi_load(map.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << stbi_failure_reason();
    int white = 0;
    for (int y = 115; y < 155; ++y)
        for (int x = 40; x < 300; ++x) {
            const stbi_uc* p = pixels + (y * w + x) * 4;
            white += p[0] > 220 && p[1] > 220 && p[2] > 220;
        }
    stbi_image_free(pixels);
    EXPECT_GT(white, 100) << "the first zone's name";

    o = Run({"run", "--scene", "Game", "--frames", "10", "--data-dir", dir_, "--screenshot",
             dir_ + "/no/such/folder/shot.png"});
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_EQ(test::Lines(o.err).size(), 1u) << o.err;
    EXPECT_NE(o.err.find("no/such/folder/shot.png"), std::string::npos) << o.err;
    EXPECT_EQ(o.out, "");
}

}  // namespace
}  // namespace sf
