#include "platform/core/random.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <random>

namespace sf {

namespace {

struct Source {
    uint64_t seed = 0;
    std::mt19937_64 engine;
    bool seeded = false;
};

Source& State() {
    static Source s;
    if (!s.seeded) {
        s.seed = Random::SeedFromClock();
        s.engine.seed(s.seed);
        s.seeded = true;
    }
    return s;
}

uint64_t SplitMix64(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Uniform over [0, span), span > 0. Draws falling in the incomplete top block are redrawn so
// every result is equally likely.
uint64_t Below(uint64_t span) {
    auto& engine = State().engine;
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    const uint64_t limit = kMax - kMax % span;  // a multiple of span
    uint64_t x;
    do x = engine();
    while (x >= limit);
    return x % span;
}

float Signed() {
    return Random::value() * 2.0f - 1.0f;
}

}  // namespace

void Random::InitState(uint64_t seed) {
    Source& s = State();
    s.seed = seed;
    s.engine.seed(seed);
}

uint64_t Random::seed() {
    return State().seed;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(Below(span)));
}

float Random::Range(float minInclusive, float maxInclusive) {
    const double t = value();
    const double r = minInclusive + (static_cast<double>(maxInclusive) - minInclusive) * t;
    // Rounding to float must not step past either end.
    return std::clamp(static_cast<float>(r), std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

float Random::value() {
    constexpr uint64_t kSteps = uint64_t{1} << 24;  // every k / 2^24 is exact in a float
    return static_cast<float>(Below(kSteps + 1)) / static_cast<float>(kSteps);
}

glm::vec2 Random::insideUnitCircle() {
    // Rejection from the square keeps the density uniform over the disc.
    for (;;) {
        glm::vec2 p(Signed(), Signed());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::insideUnitSphere() {
    for (;;) {
        glm::vec3 p(Signed(), Signed(), Signed());
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

glm::vec3 Random::onUnitSphere() {
    // Points near the centre are redrawn: their direction would be mostly rounding.
    for (;;) {
        glm::vec3 p = insideUnitSphere();
        float len2 = glm::dot(p, p);
        if (len2 > 1e-6f) return p / std::sqrt(len2);
    }
}

uint64_t Random::SeedFromClock() {
    static std::atomic<uint64_t> counter{0};
    const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
    const auto mono = std::chrono::steady_clock::now().time_since_epoch().count();
    return SplitMix64(static_cast<uint64_t>(wall) ^ SplitMix64(static_cast<uint64_t>(mono)) ^
                      SplitMix64(counter.fetch_add(1) + 0x5f3759dfull));
}

}  // namespace sf
