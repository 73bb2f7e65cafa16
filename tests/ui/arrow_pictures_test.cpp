// The arrows the interface shows point the way their place says: the tutorial's swipe arrows at
// the screen's edges, the map's arrow beside the first location, the touch camera buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/core/resources.h"
#include "platform/core/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_stb.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

enum class Way { Left, Right, Up, Down };

// An arrow's tip is its narrow end: compares the opaque pixels of the outermost opaque columns
// and rows of the picture.
Way PointsTo(const Sprite& s) {
    auto opaque = [&](int x, int y) { return s.pixels[(size_t(y) * s.width + x) * 4 + 3] > 128; };
    auto columnCount = [&](int x) {
        int n = 0;
        for (int y = 0; y < s.height; ++y) n += opaque(x, y);
        return n;
    };
    auto rowCount = [&](int y) {
        int n = 0;
        for (int x = 0; x < s.width; ++x) n += opaque(x, y);
        return n;
    };
    int x0 = 0, x1 = s.width - 1, y0 = 0, y1 = s.height - 1;
    while (x0 < x1 && columnCount(x0) == 0) ++x0;
    while (x1 > x0 && columnCount(x1) == 0) --x1;
    while (y0 < y1 && rowCount(y0) == 0) ++y0;
    while (y1 > y0 && rowCount(y1) == 0) --y1;
    // Across the arrow both edges are the head's corners; along it, the tip against the shaft.
    const int left = columnCount(x0), right = columnCount(x1);
    const int top = rowCount(y0), bottom = rowCount(y1);
    if (std::abs(left - right) >= std::abs(top - bottom))
        return left < right ? Way::Left : Way::Right;
    return top < bottom ? Way::Up : Way::Down;  // top row first
}

class ArrowPicturesTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Sprites::SetDecoder(&DecodeSpriteWithStb);
        Sprites::ClearCache();
    }
    void TearDown() override {
        Sprites::SetDecoder(nullptr);
        Sprites::ClearCache();
        EngineTest::TearDown();
    }
};

TEST_F(ArrowPicturesTest, EachArrowPointsTheWayItsPlaceSays) {
    struct Case {
        const char* resource;
        const char* object;
        Way way;
    };
    const Case cases[] = {
        {"Game/Tutorial", "Tutorial Canvas/Swipe Left", Way::Left},
        {"Game/Tutorial", "Tutorial Canvas/Swipe Right", Way::Right},
        // Right of the first location's button, pointing back at it.
        {"Scenes/Map", "Canvas/Zones/Zone 0/First Mission Arrow", Way::Left},
        {"UI/MobileControls", "Buttons/Left Button/Arrow", Way::Left},
        {"UI/MobileControls", "Buttons/Right Button/Arrow", Way::Right},
        {"UI/MobileControls", "Buttons/Up Button/Arrow", Way::Up},
        {"UI/MobileControls", "Buttons/Down Button/Arrow", Way::Down},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.resource) + " " + c.object);
        Object* proto = Resources::Load(c.resource);
        ASSERT_NE(proto, nullptr);
        Transform* t = proto->transform().Find(c.object);
        ASSERT_NE(t, nullptr);
        const Image* image = t->gameObject().GetComponent<Image>();
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->sprite && image->sprite->hasPixels()) << image->sprite.path();
        EXPECT_EQ(PointsTo(*image->sprite.get()), c.way) << image->sprite.path();
    }
}

// With the touch controls on, the tutorial's swipe arrows at the screen's sides must not cover
// the camera pad (left) or the deploy and selection buttons (right).
TEST_F(ArrowPicturesTest, TheSwipeArrowsLeaveTheTouchButtonsFree) {
    Object* tutorial = Instantiate(Resources::Load("Game/Tutorial"));
    Object* mobile = Instantiate(Resources::Load("UI/MobileControls"));
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(mobile, nullptr);
    Transform* buttons = mobile->transform().Find("Buttons");
    ASSERT_NE(buttons, nullptr);
    for (const char* arrow : {"Tutorial Canvas/Swipe Left", "Tutorial Canvas/Swipe Right"}) {
        Transform* a = tutorial->transform().Find(arrow);
        ASSERT_NE(a, nullptr) << arrow;
        const Rect r = ScreenRectOf(a->gameObject());
        for (int i = 0; i < buttons->childCount(); ++i) {
            const Rect b = ScreenRectOf(buttons->GetChild(i)->gameObject());
            const bool overlap = r.xMin() < b.xMax() && b.xMin() < r.xMax() &&
                                 r.yMin() < b.yMax() && b.yMin() < r.yMax();
            EXPECT_FALSE(overlap) << arrow << " covers "
                                  << buttons->GetChild(i)->gameObject().name();
        }
    }
}

}  // namespace
}  // namespace sf
