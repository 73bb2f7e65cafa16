// The inline heading must be std::atan2's float to the bit: walkers turn by it, and a seeded
// battle replays only if every turn comes out the same.
#include "platform/nav/heading.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

namespace sf {
namespace {

void ExpectSameBits(float y, float x) {
    const float got = nav::Atan2(y, x), want = std::atan2(y, x);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << y << ", " << x;
        return;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want))
        << std::hexfloat << "atan2(" << y << ", " << x << ") = " << got << ", not " << want;
}

TEST(HeadingTest, EdgesAndEveryQuadrantGiveTheLibrarysBits) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float denormal = std::numeric_limits<float>::denorm_min();
    // Zeros, infinities, NaN, x exactly 1, ratios past 2^60 either way, the tiny-ratio path
    // and each reduction band's edges (7/16, 11/16, 19/16, 39/16, 2^25).
    const float values[] = {0.0f,   -0.0f,    1.0f,   -1.0f,    kInf,       -kInf,
                            nan,    denormal, 3e38f,  -2e-38f,  1e-20f,     1e20f,
                            0.4375f, 0.6875f, 1.1875f, 2.4375f, 33554432.0f, 1e-9f,
                            0.43749997f, 1.1874999f, 2.4374998f, 3.0f, -0.3f, 7.5f};
    for (const float y : values)
        for (const float x : values) ExpectSameBits(y, x);
}

TEST(HeadingTest, RandomHeadingsGiveTheLibrarysBits) {
    std::mt19937 rng(11);
    // Velocities and facing vectors of every size and direction, and raw bit patterns.
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> scale(-30, 30);
    for (int k = 0; k < 200000; ++k) {
        ExpectSameBits(std::ldexp(unit(rng), scale(rng)), std::ldexp(unit(rng), scale(rng)));
        ExpectSameBits(std::bit_cast<float>(static_cast<uint32_t>(rng())),
                       std::bit_cast<float>(static_cast<uint32_t>(rng())));
    }
}

}  // namespace
}  // namespace sf
