#include "platform/nav/spatial_grid.h"

#include <cstring>
#include <limits>

namespace sf {

void SpatialGrid::Build(const std::vector<glm::vec2>& points, float cellSize) {
    const size_t n = points.size();
    items_.resize(n);
    cellOf_.resize(n);
    if (n == 0) return;
    // The box round the finite points, two at a time (x, z, x, z): a min and a max are exact,
    // so the order they are taken in changes nothing but which of -0 and +0 is kept, and that
    // changes no cell.
    using L = lanes::Lanes<4>;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    L::F lo4 = L::Splat(kInf), hi4 = L::Splat(-kInf);
    const auto add = [&](L::F v) {
        const L::I finite = v - v == 0.0f;  // not for infinities or NaN
        const L::I counts = finite & __builtin_shufflevector(finite, finite, 1, 0, 3, 2);
        lo4 = L::Select(counts & (v < lo4), v, lo4);
        hi4 = L::Select(counts & (v > hi4), v, hi4);
    };
    for (size_t i = 0; i + 1 < n; i += 2) add(L::Load(&points[i].x));
    if (n % 2) add(L::F{points[n - 1].x, points[n - 1].y, kInf, kInf});
    glm::vec2 lo{std::min(lo4[0], lo4[2]), std::min(lo4[1], lo4[3])};
    glm::vec2 hi{std::max(hi4[0], hi4[2]), std::max(hi4[1], hi4[3])};
    if (lo.x == kInf) lo = hi = glm::vec2(0.0f);  // no finite point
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

    // Each point's cell, four at a time (the arithmetic of CellX and CellZ).
    const L::F originX = L::Splat(origin_.x), originZ = L::Splat(origin_.y);
    const L::F inv = L::Splat(inv_), lastX = L::Splat(lastX_), lastZ = L::Splat(lastZ_);
    const L::I columns = L::Splat(nx_);
    int* const cellOf = cellOf_.data();
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const L::F a = L::Load(&points[i].x), b = L::Load(&points[i + 2].x);
        const L::I c =
            CellsOf<L>(__builtin_shufflevector(a, b, 1, 3, 5, 7), originZ, inv, lastZ) * columns +
            CellsOf<L>(__builtin_shufflevector(a, b, 0, 2, 4, 6), originX, inv, lastX);
        std::memcpy(&cellOf[i], &c, sizeof c);
    }
    for (; i < n; ++i) cellOf[i] = CellZ(points[i].y) * nx_ + CellX(points[i].x);
    // Counted, summed to each cell's end, and filled from the ends backwards: each cell's
    // points in order, and each start left where its cell begins.
    const size_t cells = static_cast<size_t>(nx_) * nz_;
    start_.assign(cells + 1, 0);
    int* const start = start_.data();
    for (size_t k = 0; k < n; ++k) ++start[cellOf[k]];
    // Summed four cells at a time: each adds what lies one and then two places before it, and
    // the sum so far (whole numbers: any order gives the same).
    L::I before = L::Splat(0);
    size_t c = 0;
    for (; c + 4 <= cells; c += 4) {
        L::I sum = L::Load(&start[c]);
        sum += __builtin_shufflevector(L::I{}, sum, 3, 4, 5, 6);
        sum += __builtin_shufflevector(L::I{}, sum, 2, 3, 4, 5);
        sum += before;
        L::Store(&start[c], sum);
        before = __builtin_shufflevector(sum, sum, 3, 3, 3, 3);
    }
    for (c = std::max(c, size_t{1}); c < cells; ++c) start[c] += start[c - 1];
    start[cells] = static_cast<int>(n);
    int* const items = items_.data();
    for (size_t k = n; k-- > 0;) items[--start[cellOf[k]]] = static_cast<int>(k);
}

}  // namespace sf
