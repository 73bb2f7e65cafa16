#include "platform/nav/spatial_grid.h"

namespace sf {

void SpatialGrid::Build(const std::vector<glm::vec2>& points, float cellSize) {
    const size_t n = points.size();
    items_.resize(n);
    cellOf_.resize(n);
    if (n == 0) return;
    glm::vec2 lo = points[0], hi = points[0];
    for (const glm::vec2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // About four cells per point at most: sparse, far-flung agents get coarser cells.
    const double maxCells = 4.0 * static_cast<double>(n) + 16.0;
    double cell = std::max(cellSize, 1e-3f);
    while ((static_cast<double>(hi.x - lo.x) / cell + 1.0) *
               (static_cast<double>(hi.y - lo.y) / cell + 1.0) >
           maxCells)
        cell *= 2.0;
    cell_ = static_cast<float>(cell);
    inv_ = 1.0f / cell_;
    origin_ = lo;
    nx_ = static_cast<int>((hi.x - lo.x) * inv_) + 1;
    nz_ = static_cast<int>((hi.y - lo.y) * inv_) + 1;

    start_.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
    for (size_t i = 0; i < n; ++i) {
        const int c = CellZ(points[i].y) * nx_ + CellX(points[i].x);
        cellOf_[i] = c;
        ++start_[c + 1];
    }
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    cursor_.assign(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < n; ++i) items_[cursor_[cellOf_[i]]++] = static_cast<int>(i);
}

}  // namespace sf
