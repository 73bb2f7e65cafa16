// Log lines name ground points to a tenth; a pick ray that lands a hair below zero still reads
// 0.0, so a line is the same whichever camera the player looked through.
#include "multiplayer/ground_point_text.h"

#include <gtest/gtest.h>

namespace sf {
namespace {

TEST(GroundPointText, TenthsWithoutANegativeZero) {
    const struct {
        glm::vec3 point;
        const char* text;
    } cases[] = {
        {{8.0f, 0.0f, -0.00001f}, "(8.0, 0.0)"},
        {{-0.04f, 5.0f, 0.04f}, "(0.0, 0.0)"},  // height is not part of it
        {{-20.0f, 0.0f, 6.26f}, "(-20.0, 6.3)"},
        {{-0.06f, 0.0f, 12.349f}, "(-0.1, 12.3)"},
    };
    for (const auto& c : cases) EXPECT_EQ(GroundPointText(c.point), c.text);
}

}  // namespace
}  // namespace sf
