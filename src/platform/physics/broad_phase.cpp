#include "platform/physics/broad_phase.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace sf {
namespace {

constexpr float kMinCell = 0.5f;
constexpr float kInf = std::numeric_limits<float>::infinity();

bool Finite(const Aabb& b) {
    return std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.min.z) &&
           std::isfinite(b.max.x) && std::isfinite(b.max.y) && std::isfinite(b.max.z);
}

float Width(const Aabb& b) {
    return std::max(b.max.x - b.min.x, b.max.z - b.min.z);
}

}  // namespace

void MoverGrid::BuildFew() {
    // Neighbours along the axis of the widest spread share a four, so most fours' boxes stay
    // clear of a query.
    L::F lowest = L::Splat(kInf), highest = L::Splat(-kInf);  // of the low corners
    for (const BoxLanes& b : lanes_) {
        lowest = b.low < lowest ? b.low : lowest;
        highest = highest < b.low ? b.low : highest;
    }
    const L::F spread = highest - lowest;
    const bool alongX = !(spread[2] > spread[0]);
    sortedLane_ = alongX ? 1u : 4u;
    // Sorted as one number: the place's bits made to order as the floats do (not a number goes
    // last), then the mover's index. Movers keep their order from one step to the next, so the
    // last step's order (while the count holds) leaves the insertion little to do.
    const size_t n = lanes_.size();
    if (order_.size() != n) {
        order_.resize(n);
        for (size_t i = 0; i < n; ++i) order_[i] = i;
    }
    uint64_t* const order = order_.data();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = static_cast<uint32_t>(order[k]);
        const float at = alongX ? lanes_[i].low[0] : lanes_[i].low[2];
        const uint32_t bits = std::bit_cast<uint32_t>(at == at ? at : kInf);
        const uint32_t key = bits ^ (bits >> 31 ? ~0u : 0x80000000u);
        const uint64_t item = uint64_t{key} << 32 | i;
        size_t to = k;
        for (; to > 0 && order[to - 1] > item; --to) order[to] = order[to - 1];
        order[to] = item;
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const BoxLanes none{L::Splat(nan), L::Splat(nan)};
    // x, y and z of four lanes' corners, a bound to a vector.
    auto across = [](L::F a, L::F b, L::F c, L::F d, L::F& x, L::F& y, L::F& z) {
        const L::F ab = __builtin_shufflevector(a, b, 0, 4, 1, 5);  // x x y y
        const L::F cd = __builtin_shufflevector(c, d, 0, 4, 1, 5);
        const L::F abz = __builtin_shufflevector(a, b, 2, 6, 3, 7);  // z z - -
        const L::F cdz = __builtin_shufflevector(c, d, 2, 6, 3, 7);
        x = __builtin_shufflevector(ab, cd, 0, 1, 4, 5);
        y = __builtin_shufflevector(ab, cd, 2, 3, 6, 7);
        z = __builtin_shufflevector(abz, cdz, 0, 1, 4, 5);
    };
    fours_.resize((n + 3) / 4);
    for (size_t k = 0; k < fours_.size(); ++k) {
        Four& f = fours_[k];
        const BoxLanes* b[4];
        f.around = {L::Splat(kInf), L::Splat(-kInf)};
        for (size_t lane = 0; lane < 4; ++lane) {
            const size_t at = k * 4 + lane;
            const int i = at < n ? static_cast<int>(static_cast<uint32_t>(order[at])) : -1;
            f.mover[lane] = i;
            b[lane] = i < 0 ? &none : &lanes_[i];
            // Bounds that are not a number meet nothing, so they widen nothing.
            f.around.low = b[lane]->low < f.around.low ? b[lane]->low : f.around.low;
            f.around.high = b[lane]->high > f.around.high ? b[lane]->high : f.around.high;
        }
        across(b[0]->low, b[1]->low, b[2]->low, b[3]->low, f.minX, f.minY, f.minZ);
        across(b[0]->high, b[1]->high, b[2]->high, b[3]->high, f.maxX, f.maxY, f.maxZ);
    }
}

void MoverGrid::Build(const std::vector<Aabb>& boxes, size_t lookups) {
    items_.clear();
    loose_.clear();
    cellStart_.clear();
    nx_ = nz_ = 0;
    const int n = static_cast<int>(boxes.size());
    lanes_.resize(n);
    for (int i = 0; i < n; ++i) lanes_[i] = BoxLanes::Of(boxes[i]);
    // Testing every box costs about four instructions a mover; a lookup in cells costs about
    // sixty, and cells fit for many lookups are too coarse for a few, which offer most movers.
    few_ = n <= 12 || (n <= 32 && lookups <= 16 * static_cast<size_t>(n));
    if (few_) return BuildFew();

    // Cells four times the median width: a typical mover fits with room to spare, and the few
    // wide ones go loose.
    widths_.clear();
    float lowX = 0.0f, highX = 0.0f, lowZ = 0.0f, highZ = 0.0f;
    for (const Aabb& b : boxes) {
        if (!Finite(b)) continue;
        if (widths_.empty()) lowX = highX = b.min.x, lowZ = highZ = b.min.z;
        widths_.push_back(Width(b));
        lowX = std::min(lowX, b.min.x), highX = std::max(highX, b.min.x);
        lowZ = std::min(lowZ, b.min.z), highZ = std::max(highZ, b.min.z);
    }
    float cell = kMinCell;
    if (!widths_.empty()) {
        auto mid = widths_.begin() + widths_.size() / 2;
        std::nth_element(widths_.begin(), mid, widths_.end());
        cell = std::max(cell, *mid * 4.0f);
    }
    // Cells in proportion to the work: a few per mover and one per box to be looked up, so
    // movers spread far apart get coarser cells. The cell counts use the same float arithmetic
    // as the placement below.
    // Cells are found by multiplying with the inverse of their size, here and in Query alike.
    auto span = [](float low, float high, float c) {
        return std::floor((high - low) * (1.0f / c));
    };
    const double cap = 4.0 * n + static_cast<double>(lookups) + 16.0;
    while (std::isfinite(cell) && (static_cast<double>(span(lowX, highX, cell)) + 1.0) *
                                          (static_cast<double>(span(lowZ, highZ, cell)) + 1.0) >
                                      cap)
        cell *= 2.0f;

    cellOf_.assign(n, -1);
    if (!widths_.empty() && std::isfinite(cell)) {
        const float perCell = 1.0f / cell;
        nx_ = static_cast<int>(span(lowX, highX, cell)) + 1;
        nz_ = static_cast<int>(span(lowZ, highZ, cell)) + 1;
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float cellsX = static_cast<float>(nx_), cellsZ = static_cast<float>(nz_);
        down_ = L::F{cell, cell, 0.0f, 0.0f};
        origin_ = L::F{lowX, lowZ, lowX, lowZ};
        perCell4_ = L::Splat(perCell);
        beyond_ = L::F{cellsX, cellsZ, nan, nan};
        below_ = L::F{nan, nan, 0.0f, 0.0f};
        last_ = L::F{cellsX - 1.0f, cellsZ - 1.0f, cellsX - 1.0f, cellsZ - 1.0f};
        cellStart_.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
        auto place = [&](float v, float low, int count) {
            // Not below 0 (v >= low), so truncation is the floor.
            const float f = (v - low) * perCell;
            return static_cast<int>(std::clamp(f, 0.0f, static_cast<float>(count - 1)));
        };
        for (int i = 0; i < n; ++i) {
            const Aabb& b = boxes[i];
            if (!Finite(b) || !(Width(b) * 2.0f <= cell)) continue;
            cellOf_[i] = place(b.min.z, lowZ, nz_) * nx_ + place(b.min.x, lowX, nx_);
            ++cellStart_[cellOf_[i] + 1];
        }
        for (size_t c = 1; c < cellStart_.size(); ++c) cellStart_[c] += cellStart_[c - 1];
        items_.resize(cellStart_.back());
    }
    // Counting sort, so each cell keeps its movers in index order.
    for (int i = 0; i < n; ++i) {
        if (cellOf_[i] < 0) {
            loose_.push_back(i);
        } else {
            items_[cellStart_[cellOf_[i]]++] = i;
        }
    }
    // Filling moved each cell's start to the next one's: shift them back.
    for (size_t c = cellStart_.size(); c-- > 1;) cellStart_[c] = cellStart_[c - 1];
    if (!cellStart_.empty()) cellStart_[0] = 0;
}

}  // namespace sf
