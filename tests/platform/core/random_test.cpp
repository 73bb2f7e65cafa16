#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <set>
#include <vector>

namespace sf {
namespace {

TEST(RandomTest, IntRangeStaysInsideAndNeverReturnsTheUpperBound) {
    struct Case {
        int min, max;
    };
    const Case cases[] = {{0, 1},
                          {0, 2},
                          {-3, 3},
                          {10, 17},
                          {INT_MAX - 2, INT_MAX},
                          {INT_MIN, INT_MIN + 3},
                          {INT_MIN, INT_MAX},
                          {-1000000, 1000000}};
    Random::InitState(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        std::set<int> seen;
        for (int i = 0; i < 20000; ++i) {
            int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        const long long span = static_cast<long long>(c.max) - c.min;
        if (span <= 16)
            EXPECT_EQ(static_cast<long long>(seen.size()), span) << "a value never came up";
        else
            EXPECT_GT(seen.size(), 19000u) << "values cluster";
    }
}

TEST(RandomTest, EmptyIntRangeReturnsMin) {
    const std::pair<int, int> cases[] = {{5, 5}, {7, 3}, {0, -1}, {INT_MAX, INT_MIN}, {-4, -4}};
    for (auto [min, max] : cases) EXPECT_EQ(Random::Range(min, max), min) << min << ", " << max;
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    struct Case {
        float a, b;
    };
    // Reversed bounds give a value between them; equal bounds give that value.
    const Case cases[] = {{0.f, 1.f},      {-5.f, 5.f},        {2.f, 2.f},          {5.f, 1.f},
                          {-1e-3f, 1e-3f}, {1e6f, 1e6f + 1.f}, {-FLT_MAX, FLT_MAX}, {0.1f, 0.3f}};
    Random::InitState(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Range(" << c.a << "f, " << c.b << "f)");
        const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
        float seenLo = hi, seenHi = lo;
        for (int i = 0; i < 20000; ++i) {
            float v = Random::Range(c.a, c.b);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            seenLo = std::min(seenLo, v);
            seenHi = std::max(seenHi, v);
        }
        // Both ends of the range get close, so nothing is squeezed into a part of it.
        EXPECT_LE(seenLo - lo, (hi - lo) * 0.001f);
        EXPECT_LE(hi - seenHi, (hi - lo) * 0.001f);
    }
}

// Both ends are drawn exactly, at known points of a known sequence (found by searching once):
// an implementation that excludes an end can never get these.
TEST(RandomTest, FloatRangeReachesBothEndsExactly) {
    Random::InitState(3);
    for (int i = 0; i < 2242843; ++i) Random::value();
    EXPECT_EQ(Random::Range(-3.f, 7.f), 7.f);
    for (int i = 2242843 + 1; i < 2600993; ++i) Random::value();
    EXPECT_EQ(Random::Range(-3.f, 7.f), -3.f);
}

std::vector<double> Draws(uint64_t seed) {
    Random::InitState(seed);
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(Random::Range(0, 1000));
        out.push_back(Random::Range(-1.f, 1.f));
        out.push_back(Random::value());
        out.push_back(Random::insideUnitSphere().x);
        out.push_back(Random::insideUnitCircle().y);
        out.push_back(Random::onUnitSphere().z);
    }
    return out;
}

TEST(RandomTest, SameSeedGivesSameSequence) {
    EXPECT_EQ(Draws(12345), Draws(12345));
    EXPECT_NE(Draws(12345), Draws(12346));
    Random::InitState(99);
    EXPECT_EQ(Random::seed(), 99u);
}

// Recorded runs replay only if the mapping from seed to numbers never changes; these values
// pin it. Update them only on purpose, knowing old recordings stop replaying.
TEST(RandomTest, SequenceForAFixedSeedIsPinned) {
    Random::InitState(42);
    std::vector<int> ints;
    for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 100));
    const float f = Random::value();
    EXPECT_EQ(ints, (std::vector<int>{6, 24, 50, 62, 81, 28}));
    EXPECT_EQ(f, 13278674.0f / 16777216.0f);
}

TEST(RandomTest, PointsFillTheirShapeUniformly) {
    Random::InitState(5);
    const int n = 40000;
    int sphereInner = 0, circleInner = 0;
    glm::vec3 sphereSum(0), surfaceSum(0);
    for (int i = 0; i < n; ++i) {
        glm::vec3 p = Random::insideUnitSphere();
        ASSERT_LE(glm::length(p), 1.0f + 1e-6f);
        sphereInner += glm::length(p) < 0.5f;
        sphereSum += p;

        glm::vec2 q = Random::insideUnitCircle();
        ASSERT_LE(glm::length(q), 1.0f + 1e-6f);
        circleInner += glm::length(q) < 0.5f;

        glm::vec3 s = Random::onUnitSphere();
        ASSERT_NEAR(glm::length(s), 1.0f, 1e-5f);
        surfaceSum += s;
    }
    // Uniform by volume: an eighth of a ball lies within half its radius, a quarter of a disc.
    // A random direction times a random length would put half of them there.
    EXPECT_NEAR(sphereInner / double(n), 0.125, 0.01);
    EXPECT_NEAR(circleInner / double(n), 0.25, 0.01);
    EXPECT_LT(glm::length(sphereSum / float(n)), 0.02f);
    EXPECT_LT(glm::length(surfaceSum / float(n)), 0.02f);
}

TEST(RandomTest, ClockSeedsDiffer) {
    std::set<uint64_t> seeds;
    for (int i = 0; i < 1000; ++i) seeds.insert(Random::SeedFromClock());
    EXPECT_EQ(seeds.size(), 1000u);
}

}  // namespace
}  // namespace sf
