#include "platform/nav/spatial_grid.h"

namespace sf {

void SpatialGrid::Build(const std::vector<glm::vec2>& points, float cellSize) {
    const size_t n = points.size();
    items_.resize(n);
    sorted_.resize(n);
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
    while ((static_cast<double>(hi.x - lo.x) / cell + 1.0) * (static_cast<double>(hi.y - lo.y) / cell + 1.0) >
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
    for (size_t i = 0; i < n; ++i) {
        const int k = cursor_[cellOf_[i]]++;
        items_[k] = static_cast<int>(i);
        sorted_[k] = points[i];
    }
}

int SpatialGrid::Query(glm::vec2 p, int rings, float range2, int* out) const {
    if (items_.empty()) return 0;
    const int cx = CellX(p.x), cz = CellZ(p.y);
    const int x0 = std::max(cx - rings, 0), x1 = std::min(cx + rings, nx_ - 1);
    int m = 0;
    for (int z = std::max(cz - rings, 0); z <= std::min(cz + rings, nz_ - 1); ++z) {
        // The cells of one row are contiguous; filter them without branching.
        const int end = start_[z * nx_ + x1 + 1];
        for (int k = start_[z * nx_ + x0]; k < end; ++k) {
            const glm::vec2 d = sorted_[k] - p;
            out[m] = items_[k];
            m += d.x * d.x + d.y * d.y < range2;
        }
    }
    return m;
}

}  // namespace sf
