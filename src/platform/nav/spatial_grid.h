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

// Reads of eight lanes are inlined into functions built for wide registers (see lanes.h).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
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
    // The same rows less the cells that cannot hold a point within `reach` of p along either
    // axis, for L::kWidth points at a time: the cell each one's first row starts at, how many
    // rows and how many cells a row. Row r holds the positions [begin, end) of order() with
    // begin = RowStarts()[first + r × columns()] and end = RowStarts()[that + width] (none when
    // width < 1). Not for an empty grid.
    template <class L>
    struct Reads {
        typename L::I first, rows, width;
    };
    template <class L>
    [[gnu::always_inline]] Reads<L> ReadsOf(typename L::F x, typename L::F z, typename L::I rings,
                                            typename L::F reach) const {
        using F = typename L::F;
        using I = typename L::I;
        // Widened a little, and by more than the rounding of a large coordinate, so that every
        // point whose distance rounds to within reach is in the box.
        const F wide = reach * 1.001f;
        const F mx = wide + Abs<L>(x) * 1e-6f, mz = wide + Abs<L>(z) * 1e-6f;
        const I atX = Cells<L>(x, origin_.x, lastX_), atZ = Cells<L>(z, origin_.y, lastZ_);
        const I x0 = Max<L>(atX - rings, Cells<L>(x - mx, origin_.x, lastX_));
        const I x1 = Min<L>(atX + rings, Cells<L>(x + mx, origin_.x, lastX_));
        const I z0 = Max<L>(atZ - rings, Cells<L>(z - mz, origin_.y, lastZ_));
        const I z1 = Min<L>(atZ + rings, Cells<L>(z + mz, origin_.y, lastZ_));
        return {z0 * nx_ + x0, z1 - z0 + 1, x1 - x0 + 1};
    }
    const int* RowStarts() const { return start_.data(); }
    int columns() const { return nx_; }

    float cellSize() const { return cell_; }
    // Point indices cell by cell; the cells of one row follow each other.
    const std::vector<int>& order() const { return items_; }

  private:
    // A coordinate's cell along one axis, lane by lane: the arithmetic of CellX and CellZ (with
    // the origin, 1 / cell size and last cell in every lane, for CellsOf).
    template <class L>
    [[gnu::always_inline]] typename L::I Cells(typename L::F v, float origin, float last) const {
        return CellsOf<L>(v, L::Splat(origin), L::Splat(inv_), L::Splat(last));
    }
    template <class L>
    [[gnu::always_inline]] static typename L::I CellsOf(typename L::F v, typename L::F origin,
                                                        typename L::F inv, typename L::F last) {
        const typename L::F cells = (v - origin) * inv;
        const typename L::F atLeast0 = L::Select(cells > 0.0f, cells, L::Splat(0.0f));
        return __builtin_convertvector(L::Select(atLeast0 < last, atLeast0, last), typename L::I);
    }
    // |v| by clearing the sign bit; where that differs from glm::abs (-0, and NaN's sign) the
    // box's cells do not.
    template <class L>
    [[gnu::always_inline]] static typename L::F Abs(typename L::F v) {
        return reinterpret_cast<typename L::F>(reinterpret_cast<typename L::I>(v) & 0x7fffffff);
    }
    template <class L>
    [[gnu::always_inline]] static typename L::I Max(typename L::I a, typename L::I b) {
        return a > b ? a : b;
    }
    template <class L>
    [[gnu::always_inline]] static typename L::I Min(typename L::I a, typename L::I b) {
        return a < b ? a : b;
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
    std::vector<int> start_;             // per cell, its first item; one extra entry at the end
    std::vector<int> items_;             // point indices sorted by cell
    std::vector<int> cellOf_;
};
#pragma GCC diagnostic pop

}  // namespace sf
