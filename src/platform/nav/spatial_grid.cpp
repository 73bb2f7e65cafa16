#include "platform/nav/spatial_grid.h"

#include <cmath>
#include <limits>

namespace sf {

void SpatialGrid::Build(const std::vector<glm::vec2>& points, float cellSize) {
    const size_t n = points.size();
    items_.resize(n);
    cellOf_.resize(n);
    if (n == 0) return;
    // The box round the finite points.
    glm::vec2 lo{0.0f}, hi{0.0f};
    bool any = false;
    for (const glm::vec2& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
        lo = any ? glm::min(lo, p) : p;
        hi = any ? glm::max(hi, p) : p;
        any = true;
    }
    // About four cells per point at most: sparse, far-flung agents get coarser cells. A box
    // wider than a float holds (points near ±3e38) ends with one huge cell.
    const double maxCells = 4.0 * static_cast<double>(n) + 16.0;
    double cell = std::max(cellSize, 1e-3f);
    while ((static_cast<double>(hi.x - lo.x) / cell + 1.0) *
                   (static_cast<double>(hi.y - lo.y) / cell + 1.0) >
               maxCells &&
           cell < std::numeric_limits<float>::max())
        cell *= 2.0;
    cell_ =
        static_cast<float>(std::min(cell, static_cast<double>(std::numeric_limits<float>::max())));
    inv_ = 1.0f / cell_;
    origin_ = lo;
    const auto count = [&](float extent) {
        const float cells = extent * inv_;
        return cells >= 0.0f && cells < static_cast<float>(maxCells) ? static_cast<int>(cells) + 1
                                                                     : 1;
    };
    nx_ = count(hi.x - lo.x);
    nz_ = count(hi.y - lo.y);
    lastX_ = static_cast<float>(nx_ - 1);
    lastZ_ = static_cast<float>(nz_ - 1);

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
