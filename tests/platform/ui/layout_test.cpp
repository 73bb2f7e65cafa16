// Canvas scaling and rectangle layout: anchors, pivot, size and offset against a reference
// resolution, through nested parents and transform scales.
#include <cmath>

#include "ui_fixture.h"

namespace sf::test {
namespace {

// Sets a screen size, builds rectangles under a canvas and compares the resulting pixel rectangles
// with numbers worked out by hand. A rectangle is placed in canvas units from its anchors, pivot,
// size and offset, then multiplied by the canvas scale and by the transform scales above it. The
// screen size is global state that the tests write directly, and later reads of a rectangle follow
// it.
class LayoutTest : public UITest {};

TEST_F(LayoutTest, CanvasScaleFollowsTheScreenByWidthHeightOrBlend) {
    struct Case {
        int screenW, screenH;
        CanvasScaleMode mode;
        float match;
        float expected;
    };
    // Against the 800 × 600 reference, a 1600 × 600 screen has a width ratio of 2 and a height
    // ratio of 1. Match 0 takes the first, 1 the second, and 0.5 their geometric mean, the root of
    // 2 × 1. A match of 7 is clamped to 1, and a 0 × 0 screen is scaled as if it were one pixel
    // wide, 1/800.
    const Case cases[] = {
        {800, 600, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 1.0f},
        {1600, 1200, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 2.0f},
        {1600, 600, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 2.0f},  // by width
        {1600, 600, CanvasScaleMode::ScaleWithScreenSize, 1.0f, 1.0f},  // by height
        {1600, 600, CanvasScaleMode::ScaleWithScreenSize, 0.5f, std::sqrt(2.0f)},
        {1600, 600, CanvasScaleMode::ScaleWithScreenSize, 7.0f, 1.0f},  // match is 0..1
        {1600, 1200, CanvasScaleMode::ConstantPixelSize, 0.0f, 1.5f},
        {0, 0, CanvasScaleMode::ScaleWithScreenSize, 0.0f, 1.0f / 800.0f},  // no crash at 0
    };
    Canvas* c = MakeCanvas();
    // Counts in ConstantPixelSize mode alone; the scaling modes in the table ignore it.
    c->SetPixelScale(1.5f);
    for (const Case& k : cases) {
        Screen::width = k.screenW;
        Screen::height = k.screenH;
        c->SetUIScaleMode(k.mode);
        c->SetMatchWidthOrHeight(k.match);
        EXPECT_NEAR(c->scaleFactor(), k.expected, 1e-4f)
            << k.screenW << "x" << k.screenH << " match " << k.match;
        // Guards the 0 × 0 row, where dividing the screen by a zero scale would give infinity or
        // NaN.
        EXPECT_TRUE(std::isfinite(c->rootLayout().screenRect().width));
    }
}

TEST_F(LayoutTest, AnchorsPivotSizeAndOffsetPlaceTheRectangle) {
    // Reference 800 × 600 on a 1600 × 1200 screen: one canvas unit is two pixels.
    Screen::width = 1600;
    Screen::height = 1200;
    Canvas* canvas = MakeCanvas();
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, size, position;
        Rect expected;
    };
    // Centred: the anchor is at (400, 300), half the size comes off to give (350, 275), and two
    // pixels per unit make it (700, 550). Where the anchors are apart, size is added to the span
    // between them: 800 - 20 leaves 780 units or 1560 pixels, and the centred pivot shares the 20
    // out as a margin of 10 units on each side.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {700, 550, 200, 100}},
        {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {20, 40, 200, 100}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -10}, {1380, 1080, 200, 100}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-20, -20},
         {0, 0},
         {20, 20, 1560, 1160}},
        {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 80}, {0, 0}, {0, 0, 1600, 160}},
        {"pivot at its top-left",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 1},
         {100, 100},
         {0, 0},
         {800, 400, 200, 200}},
        {"stretched right half, shifted",
         {0.5f, 0},
         {1, 1},
         {0, 0},
         {0, 0},
         {10, 0},
         {820, 0, 800, 1200}},
    };
    for (const Case& k : cases) {
        Object* o = Object::Create(k.what, &canvas->gameObject());
        auto* rt = o->AddComponent<RectTransform>();
        rt->SetAnchorMin(k.anchorMin);
        rt->SetAnchorMax(k.anchorMax);
        rt->SetPivot(k.pivot);
        rt->SetSizeDelta(k.size);
        rt->SetAnchoredPosition(k.position);
        const Rect r = rt->screenRect();
        EXPECT_EQ(r, k.expected) << k.what << ": got " << r.x << "," << r.y << " " << r.width << "x"
                                 << r.height;
    }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsAndTransformScales) {
    Screen::width = 1600;
    Screen::height = 1200;
    Canvas* canvas = MakeCanvas();
    Object* window = Widget(&canvas->gameObject(), "Window", {100, 100, 400, 300});
    Object* inner = Object::Create("Inner", window);
    auto* rt = inner->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    // Twenty units less than the window on both axes, split evenly by the default pivot: 10 units
    // or 20 pixels of margin a side, so 200 becomes 220 and 800 becomes 760.
    rt->SetSizeDelta({-20, -20});
    // An object without a RectTransform takes over the rectangle of its parent.
    Object* plain = Object::Create("No rect of its own", inner);

    EXPECT_EQ(ScreenRectOf(*window), (Rect{200, 200, 800, 600}));
    EXPECT_EQ(rt->screenRect(), (Rect{220, 220, 760, 560}));
    EXPECT_EQ(ScreenRectOf(*plain), (Rect{220, 220, 760, 560}));

    // Half scale about the window's pivot (its lower-left corner): the margins shrink too.
    window->transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    // The lower-left corner stays at 200 while 800 × 600 halves to 400 × 300. The inner margin
    // halves from 20 to 10 pixels, which gives 210 and 380.
    EXPECT_EQ(ScreenRectOf(*window), (Rect{200, 200, 400, 300}));
    EXPECT_EQ(rt->screenRect(), (Rect{210, 210, 380, 280}));

    // The screen is read every time: a resize moves everything at once.
    Screen::width = 800;
    Screen::height = 600;
    // The canvas scale is now 1 but the half scale still holds: 400 × 300 units become 200 × 150
    // pixels, starting at 100.
    EXPECT_EQ(ScreenRectOf(*window), (Rect{100, 100, 200, 150}));
}

TEST_F(LayoutTest, AWidgetOutsideAnyCanvasIsLaidOutAgainstTheScreen) {
    // With no canvas above it there is no reference resolution to scale by, so one unit is one
    // pixel.
    Object* loose = Widget(nullptr, "Loose", {10, 20, 30, 40});
    EXPECT_EQ(ScreenRectOf(*loose), (Rect{10, 20, 30, 40}));
}

}  // namespace
}  // namespace sf::test
