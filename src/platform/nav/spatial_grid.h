#pragma once
// A uniform grid over points in the ground plane, rebuilt every step for neighbour queries.
// Cells are at least `cellSize` wide, so every point within rings × cellSize of a query point
// lies in the (2 rings + 1)² cells around it. The grid spans the points' bounding box; when
// that box is huge compared with the number of points, the cells grow so the table stays small.
// Points that are not finite go into the first cell: they are kept, and break nothing.
#include <glm/glm.hpp>

#include <algorithm>
#include <vector>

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
        const int cx = CellX(p.x), cz = CellZ(p.y);
        const int x0 = std::max({cx - rings, CellX(p.x - m.x), 0});
        const int x1 = std::min({cx + rings, CellX(p.x + m.x), nx_ - 1});
        const int z1 = std::min({cz + rings, CellZ(p.y + m.y), nz_ - 1});
        for (int z = std::max({cz - rings, CellZ(p.y - m.y), 0}); z <= z1; ++z)
            f(start_[z * nx_ + x0], start_[z * nx_ + x1 + 1]);
    }

    float cellSize() const { return cell_; }
    // Point indices cell by cell; the cells of one row follow each other.
    const std::vector<int>& order() const { return items_; }

  private:
    int CellX(float x) const { return ClampCell((x - origin_.x) * inv_, nx_); }
    int CellZ(float z) const { return ClampCell((z - origin_.y) * inv_, nz_); }
    // A coordinate in cells as a cell index in 0..count-1. The clamp comes before the
    // conversion, which is undefined for NaN and for what an int cannot hold.
    static int ClampCell(float cells, int count) {
        if (!(cells > 0.0f)) return 0;
        if (cells >= static_cast<float>(count - 1)) return count - 1;
        return static_cast<int>(cells);
    }

    glm::vec2 origin_{0.0f};
    float cell_ = 1.0f, inv_ = 1.0f;
    int nx_ = 1, nz_ = 1;
    std::vector<int> start_;  // per cell, its first item; one extra entry at the end
    std::vector<int> items_;  // point indices sorted by cell
    std::vector<int> cellOf_, cursor_;
};

}  // namespace sf
