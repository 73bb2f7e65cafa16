// The crowd's step fingerprinted to the bit over awkward fields: seeded battles replay only if
// every step gives exactly the same floats, so a faster neighbour pass must change none of them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

#include "platform/nav/crowd.h"

namespace sf {
namespace {

struct Fingerprint {
    uint64_t h = 1469598103934665603ull;
    void Add(float f) {
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        for (int b = 0; b < 4; ++b) {
            h ^= (bits >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
};

// Uniform in [lo, hi) from the generator's raw output, which the standard fixes (its
// distributions it does not).
float Uniform(std::mt19937& rng, float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(rng() % 100000u) / 100000.0f;
}

struct Field {
    const char* name;
    int count;
    float spread;          // start positions within ±spread
    float sameSpot;        // share of agents started on one spot
    float oneDestination;  // share sent to one point
    bool bounded;
    uint64_t expected;
};

uint64_t Play(const Field& f, bool wideLanes) {
    std::mt19937 rng(7);
    Crowd crowd;
    crowd.wideLanes = wideLanes;
    for (int k = 0; k < f.count; ++k) {
        const bool heaped = Uniform(rng, 0, 1) < f.sameSpot;
        const glm::vec2 p = heaped ? glm::vec2(1.0f, -2.0f)
                                   : glm::vec2(Uniform(rng, -f.spread, f.spread),
                                               Uniform(rng, -f.spread, f.spread));
        const int i = crowd.Add(p);
        // Two flows crossing, some to one point, a few standing or stopped.
        const bool toPoint = Uniform(rng, 0, 1) < f.oneDestination;
        crowd.destination[i] = toPoint ? glm::vec2(0.0f, 3.0f)
                                       : glm::vec2(p.x < 0 ? 12.0f : -12.0f, -p.y * 0.5f);
        const float kind = Uniform(rng, 0, 1);
        crowd.flags[i] = kind < 0.1f ? 0 : kind < 0.15f ? Crowd::kHasPath | Crowd::kStopped
                                                        : Crowd::kHasPath;
        crowd.speed[i] = Uniform(rng, 1.5f, 5.0f);
        crowd.acceleration[i] = Uniform(rng, 3.0f, 12.0f);
        crowd.stoppingDistance[i] = kind < 0.5f ? 0.0f : Uniform(rng, 0.2f, 2.0f);
        crowd.radius[i] = kind > 0.95f ? 0.0f : Uniform(rng, 0.25f, 0.8f);
        crowd.priorityWeight[i] = Uniform(rng, 0.25f, 4.0f);
    }
    const NavArea area = f.bounded ? NavArea{true, {-9.0f, -7.0f}, {9.0f, 7.0f}} : NavArea{};
    Fingerprint print;
    for (int step = 0; step < 300; ++step) {
        if (step == 150)  // new orders half way, and someone leaves
            for (int i = 0; i < crowd.size(); i += 3) crowd.destination[i] *= -1.0f;
        if (step == 200 && crowd.size() > 5) crowd.Remove(5);
        crowd.Step(step % 4 == 0 ? 1.0f / 30.0f : 1.0f / 60.0f, area);
        if (step % 10 == 9)
            for (int i = 0; i < crowd.size(); ++i) {
                print.Add(crowd.position[i].x);
                print.Add(crowd.position[i].y);
                print.Add(crowd.velocity[i].x);
                print.Add(crowd.velocity[i].y);
            }
    }
    return print.h;
}

TEST(CrowdFingerprintTest, AwkwardFieldsStepToTheSameBits) {
    const Field fields[] = {
        {"crossing flows", 400, 10.0f, 0.0f, 0.1f, false, 0xf8e81d3e38d222e6ull},
        {"packed into walls", 300, 8.0f, 0.05f, 0.3f, true, 0xa5b37673953c7c50ull},
        {"all to one point", 120, 4.0f, 0.0f, 1.0f, false, 0x5af28284fa45550aull},
        {"heaped on one spot", 60, 1.0f, 0.6f, 0.5f, false, 0x90dd00f7e7cbb7b5ull},
        {"far apart", 50, 400.0f, 0.0f, 0.0f, false, 0x5d322ae139cfb654ull},
    };
    // The neighbour pass four lanes wide, and eight wide where this machine can.
    for (const bool wide : {false, true}) {
        if (wide && !Crowd::WideLanesAvailable()) continue;
        for (const Field& f : fields)
            EXPECT_EQ(Play(f, wide), f.expected)
                << f.name << (wide ? ", eight wide" : ", four wide") << ": 0x" << std::hex
                << Play(f, wide);
    }
}

}  // namespace
}  // namespace sf
