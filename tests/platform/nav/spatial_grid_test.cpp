// Neighbour queries against a plain scan, over crowds dense, sparse and far-flung.
#include "platform/nav/spatial_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace sf {
namespace {

// Every point within rings × cellSize is among the rows visited, each point once.
TEST(SpatialGridTest, RowsAroundAPointHoldEveryPointInRange) {
    struct Case {
        const char* name;
        int count;
        float spread;
        float cell;
        int rings;
        std::vector<glm::vec2> outliers;  // in place of the last points
    };
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"packed", 400, 10.0f, 1.5f, 2, {}},
        {"sparse", 200, 300.0f, 3.0f, 1, {}},
        {"one far away", 300, 20.0f, 2.0f, 1, {{1e6f, -1e6f}}},  // forces coarser cells
        {"all on one spot", 50, 0.0f, 1.0f, 1, {}},
        {"single", 1, 5.0f, 1.0f, 1, {}},
        // Damaged positions must not break the rest: no cell index from NaN or a huge number.
        {"near the float limit", 100, 20.0f, 2.0f, 1, {{3e38f, -3e38f}, {-3e38f, 3e38f}}},
        {"not a number", 100, 20.0f, 2.0f, 1, {{std::nanf(""), 0.0f}, {1.0f, std::nanf("")}}},
        {"infinite", 100, 20.0f, 2.0f, 1, {{kInf, -kInf}, {0.0f, kInf}}},
    };
    std::mt19937 rng(7);
    for (const Case& c : cases) {
        std::uniform_real_distribution<float> u(-c.spread, c.spread);
        std::vector<glm::vec2> pts(c.count);
        for (auto& p : pts) p = {u(rng), u(rng)};
        std::copy(c.outliers.begin(), c.outliers.end(), pts.end() - c.outliers.size());
        SpatialGrid grid;
        grid.Build(pts, c.cell);
        ASSERT_GE(grid.cellSize(), c.cell) << c.name;
        const std::vector<int>& order = grid.order();
        // All rings' cells, then only those that can hold a point within a shorter reach
        // (ReadsOf, four points at a time: point i in lane i % 4).
        using L = lanes::Lanes<4>;
        for (const float share : {1.0f, 0.6f, 0.25f}) {
            const float range = c.cell * static_cast<float>(c.rings) * share;
            SpatialGrid::Reads<L> reads{};
            for (size_t i = 0; i < pts.size(); ++i) {
                const int lane = static_cast<int>(i % 4);
                if (lane == 0) {
                    L::F x, z;
                    for (int l = 0; l < 4; ++l) {
                        x[l] = pts[std::min(i + l, pts.size() - 1)].x;
                        z[l] = pts[std::min(i + l, pts.size() - 1)].y;
                    }
                    reads = grid.ReadsOf<L>(x, z, L::Splat(c.rings), L::Splat(range));
                }
                std::vector<int> got, want;
                const auto collect = [&](int begin, int end) {
                    for (int k = begin; k < end; ++k) {
                        const glm::vec2 d = pts[order[k]] - pts[i];
                        if (d.x * d.x + d.y * d.y <= range * range) got.push_back(order[k]);
                    }
                };
                if (share == 1.0f) {
                    grid.ForEachRow(pts[i], c.rings, collect);
                } else {
                    const int* starts = grid.RowStarts();
                    for (int row = 0, cell = reads.first[lane]; row < reads.rows[lane];
                         ++row, cell += grid.columns())
                        collect(starts[cell], starts[cell + reads.width[lane]]);
                }
                for (size_t j = 0; j < pts.size(); ++j) {
                    const glm::vec2 d = pts[j] - pts[i];
                    if (d.x * d.x + d.y * d.y <= range * range) want.push_back(static_cast<int>(j));
                }
                std::sort(got.begin(), got.end());
                ASSERT_EQ(got, want) << c.name << ", point " << i << ", reach " << range;
            }
        }
        std::vector<int> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        for (int i = 0; i < c.count; ++i) ASSERT_EQ(sorted[i], i) << c.name;
    }
}

}  // namespace
}  // namespace sf
