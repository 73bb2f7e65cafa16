// What a player sees of a battle, checked in offscreen frames: health bars over the wounded, the
// fallen lying before they go, the ground's tint multiplying its picture, both fronts in view
// during the fight, and the interface's words inside the window at two window sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "battle/character.h"
#include "battle/character_manager.h"
#include "formation/game_controller.h"
#include "battle/game_factory.h"
#include "frontend/game_scene_fixture.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "ui/formation_buttons_visuals.h"

namespace sf {
namespace {

using test::At;
using test::Pixel;

// Open ground left of the grid in the set-up view: where the ray through that screen point
// meets the ground.
glm::vec3 OpenGround() {
    // Follows the ray to height zero, at distance -origin.y / direction.y. From height 10 with a
    // slope of -0.5 that is 20, and 10 + 20 × -0.5 = 0. The view has to look down at this point,
    // since a level ray never meets the ground.
    const Ray ray =
        Camera::main()->ScreenPointToRay({Screen::width * 0.3f, Screen::height * 0.42f, 0});
    return ray.origin + ray.direction * (-ray.origin.y / ray.direction.y);
}

// Drops the depth, so the caller has to know that the point is in front of the camera.
glm::vec2 OnScreen(const glm::vec3& world) {
    return glm::vec2(Camera::main()->WorldToScreenPoint(world));
}

// Sum over the three colour channels, from 0 for equal pixels to 765 between black and white.
int Difference(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Where two frames differ inside a box (screen pixels, origin bottom left).
struct Changed {
    int count = 0;
    // Start inside out, so the first changed pixel sets both corners. Until then hi - lo would be
    // negative, which is why size() asks count first.
    glm::vec2 lo{1e9f}, hi{-1e9f};
    glm::vec2 size() const { return count ? hi - lo : glm::vec2(0.0f); }
};

// Both frames must have the same size, because the box is cut to the first one's bounds only. The
// upper corner is not included, and differences up to 60 of 765 are passed over as slight changes
// of shade.
Changed Compare(const SDL_Surface& a, const SDL_Surface& b, glm::vec2 lo, glm::vec2 hi) {
    Changed c;
    for (int y = std::max(0, int(lo.y)); y < std::min(a.h, int(hi.y)); ++y)
        for (int x = std::max(0, int(lo.x)); x < std::min(a.w, int(hi.x)); ++x)
            if (Difference(At(a, {x, y}), At(b, {x, y})) > 60) {
                ++c.count;
                c.lo = glm::min(c.lo, glm::vec2(x, y));
                c.hi = glm::max(c.hi, glm::vec2(x, y));
            }
    return c;
}

class BattleRenderTest : public test::GameSceneRenderTest {
  protected:
    // Keeps the place in spot_, from which the tests work out where feet and head are on the
    // screen. The result can be null, so callers assert it.
    Object* PlaceKnight() {
        spot_ = OpenGround();
        Object* unit = GameFactory::CreateSceneObject("Units/UnarmedKnight", spot_);
        Step(5);
        return unit;
    }
    // Shows the unit's health bar at `lives` of 100, as the game does once it is hurt.
    static Object* Wound(Object& unit, float lives) {
        Character* c = unit.GetComponent<Character>();
        // An ASSERT cannot be used in a function that returns a value, hence the expectation
        // followed by a plain return.
        EXPECT_NE(c, nullptr);
        if (!c) return nullptr;
        c->lives = lives;
        c->RefreshHealthBar();
        Transform* bar = unit.transform().Find("Health/Healthbar");
        EXPECT_NE(bar, nullptr);
        return bar ? &bar->gameObject() : nullptr;
    }
    glm::vec3 spot_{0.0f};
};

TEST_F(BattleRenderTest, AWoundedUnitHasItsHealthBarAboveItsHeadAndAHealthyOneNone) {
    Object* unit = PlaceKnight();
    ASSERT_NE(unit, nullptr);
    // The figure's height in the world: 1.9 units at scale one, times the unit's scale.
    const float height = 1.9f * unit->transform().lossyScale().y;
    const glm::vec2 head = OnScreen(spot_ + glm::vec3(0, height, 0));
    auto cyan = [](const SDL_Surface& s, glm::vec2 lo, glm::vec2 hi) {
        int n = 0;
        for (int y = int(lo.y); y < int(hi.y); ++y)
            for (int x = int(lo.x); x < int(hi.x); ++x) {
                const Pixel p = At(s, {x, y});
                if (p.g > 180 && p.b > 180 && p.r < 90) ++n;
            }
        return n;
    };
    // Taken before the wound, so the same box can be counted with and without a bar.
    SurfacePtr healthy = Render();
    ASSERT_TRUE(healthy);
    Object* bar = Wound(*unit, 40.0f);
    ASSERT_NE(bar, nullptr);
    Step();
    SurfacePtr wounded = Render();
    ASSERT_TRUE(wounded);
    const glm::vec2 at = OnScreen(bar->transform().position());
    EXPECT_GT(at.y, head.y) << "the bar sits above the head";
    // A box of 80 by 24 pixels around the bar's centre.
    const glm::vec2 lo = at - glm::vec2(40, 12), hi = at + glm::vec2(40, 12);
    EXPECT_EQ(cyan(*healthy, lo, hi), 0);
    const int filled = cyan(*wounded, lo, hi);
    EXPECT_GT(filled, 20) << "the cyan fill";
    // Forty of a hundred lives: the fill covers well under the bar's whole width.
    int right = 0, left = 0;
    for (int y = int(lo.y); y < int(hi.y); ++y)
        for (int x = int(lo.x); x < int(hi.x); ++x) {
            const Pixel p = At(*wounded, {x, y});
            if (p.g > 180 && p.b > 180 && p.r < 90) (x < at.x ? left : right)++;
        }
    // At 40 % a fill from the left ends before the bar's middle: of 50 pixels it covers 20, all of
    // them left of 25. A full bar, or one filled from its centre, would give both halves about the
    // same and fail.
    EXPECT_GT(left, 2 * right) << "filled from the left, to 40 %";
}

TEST_F(BattleRenderTest, AFallenUnitLiesOnTheGroundAMomentAndFadesBeforeItGoes) {
    // The background every later frame is compared with, so it has to be drawn before the knight
    // is placed.
    SurfacePtr empty = Render();
    ASSERT_TRUE(empty);
    Object* unit = PlaceKnight();
    ASSERT_NE(unit, nullptr);
    const float height = 1.9f * unit->transform().lossyScale().y;
    const glm::vec2 feet = OnScreen(spot_), head = OnScreen(spot_ + glm::vec3(0, height, 0));
    const float tall = head.y - feet.y;
    ASSERT_GT(tall, 20.0f);
    // Four heights wide and two and a half high, which leaves room for the figure to fall to
    // either side.
    const glm::vec2 lo = feet - glm::vec2(2 * tall, tall),
                    hi = feet + glm::vec2(2 * tall, 1.5f * tall);

    Wound(*unit, 1.0f);  // its last life: it falls when destroyed below
    Step();
    SurfacePtr standing = Render();
    ASSERT_TRUE(standing);
    const Changed up = Compare(*empty, *standing, lo, hi);
    ASSERT_GT(up.count, 50);
    EXPECT_GT(up.size().y, up.size().x) << "standing: taller than wide";

    const Ref<Object> ref = unit;
    World::Destroy(unit);
    StepSeconds(0.8f);
    // The object has to be gone already, so that what the next frame shows is the fallen figure
    // and not the unit itself.
    ASSERT_FALSE(ref) << "the unit is gone from the scene";
    SurfacePtr fallen = Render();
    ASSERT_TRUE(fallen);
    const Changed down = Compare(*empty, *fallen, lo, hi);
    EXPECT_GT(down.count, 50) << "still drawn after its object went";
    EXPECT_GT(down.size().x, down.size().y) << "lying: wider than tall";
    // Measured against its own standing height, so the check does not depend on the window or the
    // zoom.
    EXPECT_LT(down.size().y, up.size().y * 0.6f);

    // 2.3 s after the unit was destroyed.
    StepSeconds(1.5f);
    SurfacePtr gone = Render();
    ASSERT_TRUE(gone);
    EXPECT_LT(Compare(*empty, *gone, lo, hi).count, 10) << "faded and gone";
}

// Frames after the first redraw only where something moved; what they show must be what a
// whole new frame shows.
TEST_F(BattleRenderTest, RedrawingOnlyWhereAUnitMovedGivesTheWholeFrame) {
    Object* unit = PlaceKnight();
    ASSERT_NE(unit, nullptr);
    Wound(*unit, 60.0f);
    // One surface for all twenty frames: a partial redraw relies on the earlier picture still
    // being there.
    SurfacePtr kept(SDL_CreateRGBSurfaceWithFormat(0, Screen::width, Screen::height, 32,
                                                   SDL_PIXELFORMAT_ABGR8888));
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(kept.get());
    ASSERT_NE(r, nullptr);
    int partial = 0;
    {
        // A single renderer for the whole walk, since it has to remember the last frame to know
        // what moved. It lives in its own block so that it is gone before the SDL renderer it drew
        // with.
        FrameRenderer going;
        for (int i = 0; i < 20; ++i) {
            unit->transform().SetPosition(spot_ + glm::vec3(0.4f * i, 0, 0.2f * i));
            Step();
            going.Draw(r, Screen::width, Screen::height);
            SDL_RenderPresent(r);
            partial += going.scene().stats().partial ? 1 : 0;
        }
        // Textures belong to the SDL renderer, so they are given back while it still exists.
        going.ReleaseTextures();
    }
    SDL_DestroyRenderer(r);
    // Had every frame been drawn whole, the comparison below would prove nothing.
    EXPECT_GT(partial, 10) << "most frames redrew a part only";
    // No step comes between the last kept frame and this one, so both show the same moment.
    SurfacePtr whole = Render();
    ASSERT_TRUE(whole);
    // Drifting clouds lag a whole frame's by under half a pixel at their edges; a left-behind
    // copy of the knight would be hundreds of pixels.
    const Changed diff = Compare(*kept, *whole, {0, 0}, {Screen::width, Screen::height});
    EXPECT_LT(diff.count, 100) << "from " << diff.lo.x << "," << diff.lo.y << " to " << diff.hi.x
                               << "," << diff.hi.y;
}

TEST_F(BattleRenderTest, TheGroundTintMultipliesItsPictureAndWhiteLeavesThePictureAsItIs) {
    // Plain light, no fog: what reaches the screen is picture × tint.
    RenderSettings::fog = false;
    RenderSettings::ambientLight = {1, 1, 1, 1};
    RenderSettings::ambientIntensity = 1.0f;
    if (Light* sun = Light::sun()) sun->intensity = 0.0f;
    SpritePtr picture = Sprites::Load("Sprites/Ground");
    ASSERT_TRUE(picture && picture->hasPixels());
    glm::vec3 texture(0.0f);
    // Four bytes a pixel, of which the alpha is left out; the sum is divided by the number of
    // pixels, not of bytes.
    for (size_t i = 0; i < picture->pixels.size(); i += 4)
        texture += glm::vec3(picture->pixels[i], picture->pixels[i + 1], picture->pixels[i + 2]);
    texture /= static_cast<float>(picture->pixels.size() / 4);

    MeshRenderer* turf = Object::Find("Turf")->GetComponent<MeshRenderer>();
    // Open ground left of the grid, below the castle and above the buttons.
    auto average = [&](const glm::vec4& tint) {
        turf->material.Edit().color = tint;
        SurfacePtr s = Render();
        glm::vec3 sum(0.0f);
        int n = 0;
        // Every second pixel each way: 40 rows of 190, so 7600 samples.
        for (int y = 270; y < 350; y += 2)
            for (int x = 100; x < 480; x += 2, ++n) {
                const Pixel p = At(*s, {x, y});
                sum += glm::vec3(p.r, p.g, p.b);
            }
        return sum / static_cast<float>(n);
    };
    const glm::vec3 white = average({1, 1, 1, 1});
    // The patch on screen shows the picture in other proportions than the whole file, so its
    // average may be off by up to 14.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(white[c], texture[c], 14.0f) << "channel " << c;
    const glm::vec3 tinted = average({1.0f, 0.5f, 0.25f, 1});
    EXPECT_NEAR(tinted.r, white.r, 6.0f);
    // Compared with the measured white frame, not with the file, so the patch is the same and a
    // closer limit holds. A white-tinted green of 120 has to come out near 60.
    EXPECT_NEAR(tinted.g, white.g * 0.5f, 6.0f);
    EXPECT_NEAR(tinted.b, white.b * 0.25f, 6.0f);
}

TEST_F(BattleRenderTest, BothArmiesFrontsAreInTheFrameFiveSecondsIntoTheFight) {
    // The front column of the grid filled with knights, then the fight button's handler.
    CharacterManager* producer = World::FindObjectOfType<CharacterManager>();
    FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    GameController* controller = World::FindObjectOfType<GameController>();
    ASSERT_TRUE(producer && grid && controller);
    producer->OnSelectUnit(1);
    const size_t cells = grid->Buttons.size();
    // Needs at least six cells, since the unsigned subtraction would wrap round below that.
    for (size_t i = cells - 6; i < cells; ++i) producer->SpawnCharacter(grid->Buttons[i].get());
    ASSERT_EQ(GameModel::PlayerTroops.size(), 6u);
    controller->OnBattlePlay();
    StepSeconds(5.0f);
    ASSERT_FALSE(GameModel::EnemyTroops.empty());
    // The unit furthest towards the other army: the highest x for the player's side, the lowest
    // for the opponent's. Units that have died since leave empty Refs, which are passed over; with
    // none left the result is null.
    auto front = [](const UnitList& units, bool highest) {
        Object* best = nullptr;
        for (const Ref<Object>& u : units)
            if (Object* o = u.get())
                if (!best ||
                    (highest ? o->transform().position().x > best->transform().position().x
                             : o->transform().position().x < best->transform().position().x))
                    best = o;
        return best;
    };
    Object* ours = front(GameModel::PlayerTroops, true);
    Object* theirs = front(GameModel::EnemyTroops, false);
    ASSERT_TRUE(ours && theirs);
    for (Object* unit : {ours, theirs}) {
        // Aims 1.5 units above the feet, so the body is in view and not just the ground it stands
        // on.
        const glm::vec3 p = Camera::main()->WorldToScreenPoint(unit->transform().position() +
                                                               glm::vec3(0, 1.5f, 0));
        // A point behind the camera can also land inside the window's bounds, so the depth is
        // checked as well.
        EXPECT_GT(p.z, 0.0f);
        EXPECT_GE(p.x, 0.0f) << unit->name();
        EXPECT_LE(p.x, Screen::width) << unit->name();
        EXPECT_GE(p.y, 0.0f) << unit->name();
        EXPECT_LE(p.y, Screen::height) << unit->name();
    }
}

class BattleLabelsTest : public test::GameSceneRenderTest,
                         public ::testing::WithParamInterface<glm::ivec2> {
  protected:
    void SetUp() override {
        // The window's size has to be set before the base set-up builds the scene for it.
        Screen::width = GetParam().x;
        Screen::height = GetParam().y;
        GameSceneRenderTest::SetUp();
    }
};

TEST_P(BattleLabelsTest, EveryWordOfTheSetUpScreenIsInsideTheWindowAndDrawn) {
    int checked = 0;
    for (Text* t : World::FindObjectsOfType<Text>()) {
        // An empty text draws nothing, so its place does not matter.
        if (t->text.empty()) continue;
        const Rect r = ScreenRectOf(t->gameObject());
        ++checked;
        EXPECT_GE(r.xMin(), 0.0f) << t->gameObject().name() << " '" << t->text << "'";
        EXPECT_GE(r.yMin(), 0.0f) << t->gameObject().name() << " '" << t->text << "'";
        EXPECT_LE(r.xMax(), Screen::width) << t->gameObject().name() << " '" << t->text << "'";
        EXPECT_LE(r.yMax(), Screen::height) << t->gameObject().name() << " '" << t->text << "'";
    }
    EXPECT_GE(checked, 10) << "gold, level, buttons, prices and the locked slots' levels";

    // The knight's price, the label nearest the window's bottom edge, shows.
    Object* bar = Object::Find("Unit Bar");
    ASSERT_NE(bar, nullptr);
    Transform* label = bar->transform().Find("UnarmedKnight/Price");
    ASSERT_NE(label, nullptr);
    Text* price = label->gameObject().GetComponent<Text>();
    ASSERT_EQ(price->text, "30");
    // Taken before the text is emptied, so both frames are compared over the place the price
    // filled.
    const Rect r = ScreenRectOf(price->gameObject());
    SurfacePtr with = Render();
    price->text = "";
    SurfacePtr without = Render();
    ASSERT_TRUE(with && without);
    // The frames differ only by this label, so the changed pixels are its glyphs; a price cut off
    // or covered would change next to none.
    EXPECT_GT(Compare(*with, *without, r.min(), r.min() + r.size()).count, 15);
}

// One wide window and one of 4:3, so the layout is tried at two proportions as well as two sizes.
INSTANTIATE_TEST_SUITE_P(WindowSizes, BattleLabelsTest,
                         ::testing::Values(glm::ivec2(1280, 720), glm::ivec2(800, 600)));

}  // namespace
}  // namespace sf
