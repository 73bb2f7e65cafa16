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

void MoverGrid::BuildFew(const std::vector<Aabb>& boxes) {
    // Neighbours along the axis of the widest spread share a four, so most fours' boxes stay
    // clear of a query.
    float lowX = kInf, highX = -kInf, lowZ = kInf, highZ = -kInf;
    for (const Aabb& b : boxes) {
        lowX = std::min(lowX, b.min.x), highX = std::max(highX, b.min.x);
        lowZ = std::min(lowZ, b.min.z), highZ = std::max(highZ, b.min.z);
    }
    const bool alongX = !(highZ - lowZ > highX - lowX);
    sortedLane_ = alongX ? 1u : 4u;
    // Sorted as one number: the place's bits made to order as the floats do (not a number goes
    // last), then the mover's index. Movers keep their order from one step to the next, so the
    // last step's order (while the count holds) leaves the insertion little to do.
    const size_t n = boxes.size();
    if (order_.size() != n) {
        order_.resize(n);
        for (size_t i = 0; i < n; ++i) order_[i] = i;
    }
    uint64_t* const order = order_.data();
    for (size_t k = 0; k < n; ++k) {
        const uint32_t i = static_cast<uint32_t>(order[k]);
        const float at = alongX ? boxes[i].min.x : boxes[i].min.z;
        const uint32_t bits = std::bit_cast<uint32_t>(at == at ? at : kInf);
        const uint32_t key = bits ^ (bits >> 31 ? ~0u : 0x80000000u);
        const uint64_t item = uint64_t{key} << 32 | i;
        size_t to = k;
        for (; to > 0 && order[to - 1] > item; --to) order[to] = order[to - 1];
        order[to] = item;
    }

    static const Aabb kNone{glm::vec3(std::numeric_limits<float>::quiet_NaN()),
                            glm::vec3(std::numeric_limits<float>::quiet_NaN())};
    fours_.resize((n + 3) / 4);
    for (size_t k = 0; k < fours_.size(); ++k) {
        Four& f = fours_[k];
        const Aabb* b[4];
        f.around = {L::Splat(kInf), L::Splat(-kInf)};
        for (size_t lane = 0; lane < 4; ++lane) {
            const size_t at = k * 4 + lane;
            const int i = at < n ? static_cast<int>(static_cast<uint32_t>(order[at])) : -1;
            f.mover[lane] = i;
            b[lane] = i < 0 ? &kNone : &boxes[i];
            // Bounds that are not a number meet nothing, so they widen nothing.
            const BoxLanes own = BoxLanes::Of(*b[lane]);
            f.around.low = own.low < f.around.low ? own.low : f.around.low;
            f.around.high = own.high > f.around.high ? own.high : f.around.high;
        }
        f.minX = L::F{b[0]->min.x, b[1]->min.x, b[2]->min.x, b[3]->min.x};
        f.minY = L::F{b[0]->min.y, b[1]->min.y, b[2]->min.y, b[3]->min.y};
        f.minZ = L::F{b[0]->min.z, b[1]->min.z, b[2]->min.z, b[3]->min.z};
        f.maxX = L::F{b[0]->max.x, b[1]->max.x, b[2]->max.x, b[3]->max.x};
        f.maxY = L::F{b[0]->max.y, b[1]->max.y, b[2]->max.y, b[3]->max.y};
        f.maxZ = L::F{b[0]->max.z, b[1]->max.z, b[2]->max.z, b[3]->max.z};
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
    if (few_) return BuildFew(boxes);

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
