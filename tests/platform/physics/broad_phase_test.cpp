// The movers' grid offers exactly the movers whose boxes overlap a query box, each once, with
// cells and (for a few movers) without.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <utility>

#include "platform/physics/broad_phase.h"

namespace sf {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The offered movers must be the overlapping ones, each once.
void ExpectFindsEveryOverlap(const MoverGrid& grid, const std::vector<Aabb>& movers,
                             const Aabb& query, const std::string& what) {
    std::vector<int> seen(movers.size(), 0);
    grid.Query(query, [&](int i) {
        ASSERT_TRUE(i >= 0 && static_cast<size_t>(i) < movers.size()) << what << ": offered " << i;
        ++seen[i];
    });
    for (size_t i = 0; i < movers.size(); ++i) {
        ASSERT_EQ(seen[i], movers[i].Overlaps(query) ? 1 : 0) << what << ": mover " << i;
    }
}

// The offered pairs must be the overlapping ones, each once, lower index first.
void ExpectFindsEveryPair(const MoverGrid& grid, const std::vector<Aabb>& movers,
                          const std::string& what) {
    const size_t n = movers.size();
    std::vector<int> seen(n * n, 0);
    grid.Pairs([&](int i, int j) {
        ASSERT_TRUE(i >= 0 && i < j && static_cast<size_t>(j) < n)
            << what << ": " << i << ", " << j;
        ++seen[i * n + j];
    });
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            ASSERT_EQ(seen[i * n + j], movers[i].Overlaps(movers[j]) ? 1 : 0)
                << what << ": movers " << i << " and " << j;
}

TEST(MoverGridTest, OffersEveryOverlappingMoverOnce) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> pos(-20.0f, 20.0f), ext(0.0f, 1.0f), big(0.0f, 12.0f);
    // Fields of movers: like arrows, on a lattice where edges meet exactly, all points, and
    // mixed with a few wide, far-off or broken ones.
    enum Kind { Arrows, Lattice, Points, Mixed };
    MoverGrid grid;
    for (Kind kind : {Arrows, Lattice, Points, Mixed}) {
        for (int round = 0; round < 10; ++round) {
            std::vector<Aabb> movers;
            const int n = 1 + round * 15;
            for (int i = 0; i < n; ++i) {
                glm::vec3 lo{pos(rng), pos(rng) * 0.1f, pos(rng)};
                glm::vec3 size{ext(rng), ext(rng), ext(rng)};
                if (kind == Lattice) lo = glm::round(lo * 2.0f) * 0.5f, size = glm::vec3(0.5f);
                if (kind == Points) size = glm::vec3(0.0f);
                if (kind == Mixed && i % 7 == 3) size = glm::vec3(big(rng));
                Aabb b{lo, lo + size};
                if (kind == Mixed && i % 11 == 5) b.min.x = b.max.x = 1e7f;
                if (kind == Mixed && i % 13 == 6) b.max.z = kInf;
                if (kind == Mixed && i % 17 == 8) b.min.x = kNaN;
                movers.push_back(b);
            }
            // Built first over the field turned about, so the few movers start from an order
            // of the same count that no longer holds.
            std::vector<Aabb> turned = movers;
            for (Aabb& b : turned) std::swap(b.min.x, b.min.z), std::swap(b.max.x, b.max.z);
            grid.Build(turned, round % 2 ? 1000 : 0);
            grid.Build(movers, round % 2 ? 1000 : 0);
            const std::string what =
                "kind " + std::to_string(kind) + " round " + std::to_string(round);
            ExpectFindsEveryPair(grid, movers, what);
            for (int q = 0; q < 200; ++q) {
                glm::vec3 lo{pos(rng), pos(rng) * 0.1f, pos(rng)};
                if (kind == Lattice) lo = glm::round(lo * 2.0f) * 0.5f;
                const glm::vec3 size = q % 10 == 0 ? glm::vec3(big(rng)) : glm::vec3(ext(rng));
                ExpectFindsEveryOverlap(grid, movers, {lo, lo + size}, what);
            }
            // A query under the whole field (the ground), one over all space, one far away, one
            // not a number.
            ExpectFindsEveryOverlap(grid, movers, {glm::vec3(-1e8f), glm::vec3(1e8f)}, what);
            ExpectFindsEveryOverlap(grid, movers, {glm::vec3(-kInf), glm::vec3(kInf)}, what);
            ExpectFindsEveryOverlap(grid, movers, {glm::vec3(5e6f), glm::vec3(2e7f)}, what);
            ExpectFindsEveryOverlap(grid, movers, {glm::vec3(kNaN), glm::vec3(1.0f)}, what);
        }
    }
    grid.Build({}, 10);
    int offered = 0;
    grid.Query({glm::vec3(-1), glm::vec3(1)}, [&](int) { ++offered; });
    EXPECT_EQ(offered, 0);
}

}  // namespace
}  // namespace sf
