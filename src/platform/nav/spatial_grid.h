#pragma once
// A uniform grid over points in the ground plane, rebuilt every step for neighbour queries.
// Cells are at least `cellSize` wide, so every point within rings × cellSize of a query point
// lies in the (2 rings + 1)² cells around it. The grid spans the points' bounding box; when
// that box is huge compared with the number of points, the cells grow so the table stays small.
#include <glm/glm.hpp>

#include <algorithm>
#include <vector>

namespace sf {

class SpatialGrid {
public:
    void Build(const std::vector<glm::vec2>& points, float cellSize);

    // Writes to `out` the index of every point of the build, within the cells `rings` around p,
    // whose squared distance to p is below range2, and returns how many. `out` must have room
    // for all the points. Positions are those given to Build.
    int Query(glm::vec2 p, int rings, float range2, int* out) const;

    float cellSize() const { return cell_; }
    // Point indices cell by cell: visiting points in this order keeps neighbours' data warm.
    const std::vector<int>& order() const { return items_; }

private:
    int CellX(float x) const { return std::clamp(static_cast<int>((x - origin_.x) * inv_), 0, nx_ - 1); }
    int CellZ(float z) const { return std::clamp(static_cast<int>((z - origin_.y) * inv_), 0, nz_ - 1); }

    glm::vec2 origin_{0.0f};
    float cell_ = 1.0f, inv_ = 1.0f;
    int nx_ = 1, nz_ = 1;
    std::vector<int> start_;         // per cell, its first item; one extra entry at the end
    std::vector<int> items_;         // point indices sorted by cell
    std::vector<glm::vec2> sorted_;  // their positions, in the same order
    std::vector<int> cellOf_, cursor_;
};

}  // namespace sf
