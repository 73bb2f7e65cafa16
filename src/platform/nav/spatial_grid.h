#pragma once
// A uniform grid over points in the ground plane, rebuilt every step for neighbour queries.
// Cells are at least `cellSize` wide, so every point within rings × cellSize of a query point
// lies in the (2 rings + 1)² cells around it. The grid spans the points' bounding box; when
// that box is huge compared with the number of points, the cells grow so the table stays small.
// Points that are not finite go into the first cell: they are kept, and break nothing.
#include <glm/glm.hpp>

#include <algorithm>
#include <vector>

#include "platform/nav/lanes.h"

namespace sf {

class SpatialGrid {
  public:
    void Build(const std::vector<glm::vec2>& points, float cellSize);

    // Calls f(begin, end) for each row of cells within `rings` cells of p's: the positions
    // [begin, end) of order() that lie in it.
    template <class F>
    void ForEachRow(glm::vec2 p, int rings, F&& f) const {
        if (items_.empty()) return;
        const int cx = CellX(p.x), cz = CellZ(p.y);
        const int x0 = std::max(cx - rings, 0), x1 = std::min(cx + rings, nx_ - 1);
        for (int z = std::max(cz - rings, 0); z <= std::min(cz + rings, nz_ - 1); ++z)
            f(start_[z * nx_ + x0], start_[z * nx_ + x1 + 1]);
    }
    // The same, less the cells that cannot hold a point within `reach` of p along either axis
    // (the rows visited, and the cells of each, are a subset of those above).
    template <class F>
    [[gnu::always_inline]] void ForEachRow(glm::vec2 p, int rings, float reach, F&& f) const {
        if (items_.empty()) return;
        // Widened a little, and by more than the rounding of a large coordinate, so that every
        // point whose distance rounds to within reach is in the box.
        const glm::vec2 m = reach * 1.001f + glm::abs(p) * 1e-6f;
        // The box's corners and p's own cell, four coordinates at a time.
        const Lanes::I box = CellsOf(Lanes::F{p.x - m.x, p.y - m.y, p.x + m.x, p.y + m.y});
        const Lanes::I at = CellsOf(Lanes::F{p.x, p.y, p.x, p.y});
        const int x0 = std::max(at[0] - rings, box[0]), x1 = std::min(at[0] + rings, box[2]);
        const int z1 = std::min(at[1] + rings, box[3]);
        for (int z = std::max(at[1] - rings, box[1]); z <= z1; ++z)
            f(start_[z * nx_ + x0], start_[z * nx_ + x1 + 1]);
    }

    float cellSize() const { return cell_; }
    // Point indices cell by cell; the cells of one row follow each other.
    const std::vector<int>& order() const { return items_; }

  private:
    using Lanes = lanes::Lanes<4>;
    // CellX and CellZ of x, z, x, z, the same arithmetic four at a time.
    Lanes::I CellsOf(Lanes::F xzxz) const {
        const Lanes::F cells = (xzxz - Lanes::F{origin_.x, origin_.y, origin_.x, origin_.y}) * inv_;
        const Lanes::F atLeast0 = Lanes::Select(cells > 0.0f, cells, Lanes::Splat(0.0f));
        const Lanes::F last{lastX_, lastZ_, lastX_, lastZ_};
        return __builtin_convertvector(Lanes::Select(atLeast0 < last, atLeast0, last), Lanes::I);
    }
    int CellX(float x) const { return ClampCell((x - origin_.x) * inv_, lastX_); }
    int CellZ(float z) const { return ClampCell((z - origin_.y) * inv_, lastZ_); }
    // A coordinate in cells as a cell index in 0..last. The clamp comes before the conversion,
    // which is undefined for NaN (which goes to 0) and for what an int cannot hold; as a float
    // max and min, without branches (`last` is a whole number, and exact).
    static int ClampCell(float cells, float last) {
        const float atLeast0 = cells > 0.0f ? cells : 0.0f;
        return static_cast<int>(atLeast0 < last ? atLeast0 : last);
    }

    glm::vec2 origin_{0.0f};
    float cell_ = 1.0f, inv_ = 1.0f;
    int nx_ = 1, nz_ = 1;
    float lastX_ = 0.0f, lastZ_ = 0.0f;  // the last cell's index along each axis
    std::vector<int> start_;  // per cell, its first item; one extra entry at the end
    std::vector<int> items_;  // point indices sorted by cell
    std::vector<int> cellOf_, cursor_;
};

}  // namespace sf
