// The broad phase finds exactly the overlapping pairs that involve a moving box.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "platform/physics/broad_phase.h"

namespace sf {
namespace {

TEST(BroadPhaseTest, FindsTheSamePairsAsCheckingEveryPair) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f), ext(0.0f, 3.0f);
    SweepAndPrune sap;
    for (int round = 0; round < 20; ++round) {
        std::vector<Aabb> boxes;
        std::vector<char> moving;
        const int n = 50 + round * 10;
        for (int i = 0; i < n; ++i) {
            // Some boxes share edges exactly, and one spans everything, like the ground.
            glm::vec3 lo{std::round(pos(rng)), pos(rng) * 0.1f, pos(rng)};
            glm::vec3 hi = lo + glm::vec3(std::round(ext(rng)), ext(rng), ext(rng));
            if (i == 7) lo = glm::vec3(-30), hi = glm::vec3(30, 0, 30);
            boxes.push_back({lo, hi});
            moving.push_back(rng() % 3 == 0);
        }
        std::vector<std::pair<int, int>> expected, found;
        for (int i = 0; i < n; ++i)
            for (int j = i + 1; j < n; ++j)
                if ((moving[i] || moving[j]) && boxes[i].Overlaps(boxes[j]))
                    expected.push_back({i, j});
        sap.FindPairs(boxes, moving, found);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found, expected) << "round " << round;
    }
}

}  // namespace
}  // namespace sf
