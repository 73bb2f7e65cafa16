#include "platform/physics/broad_phase.h"

#include <algorithm>

namespace sf {
namespace {

int SpreadAxis(const std::vector<Aabb>& boxes) {
    glm::vec3 sum{0.0f}, sum2{0.0f};
    for (const Aabb& b : boxes) {
        const glm::vec3 c = b.center();
        sum += c;
        sum2 += c * c;
    }
    const float n = static_cast<float>(boxes.size());
    const glm::vec3 var = sum2 - sum * sum / n;
    return var.x >= var.y ? (var.x >= var.z ? 0 : 2) : (var.y >= var.z ? 1 : 2);
}

}  // namespace

void SweepAndPrune::FindPairs(const std::vector<Aabb>& boxes, const std::vector<char>& active,
                              std::vector<std::pair<int, int>>& out) {
    out.clear();
    if (boxes.size() < 2) return;
    const int axis = SpreadAxis(boxes);
    const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
    still_.clear();
    moving_.clear();
    for (size_t i = 0; i < boxes.size(); ++i)
        (active[i] ? moving_ : still_)
            .push_back({boxes[i].min[axis], boxes[i].max[axis], static_cast<int>(i)});
    auto byMin = [](const Key& a, const Key& b) {
        return a.min < b.min || (a.min == b.min && a.index < b.index);
    };
    std::sort(still_.begin(), still_.end(), byMin);
    std::sort(moving_.begin(), moving_.end(), byMin);

    auto test = [&](int i, int j) {
        const Aabb& bi = boxes[i];
        const Aabb& bj = boxes[j];
        if (bi.min[a1] <= bj.max[a1] && bj.min[a1] <= bi.max[a1] && bi.min[a2] <= bj.max[a2] &&
            bj.min[a2] <= bi.max[a2])
            out.emplace_back(std::min(i, j), std::max(i, j));
    };
    // Each overlapping pair is found from whichever of the two starts first along the axis
    // (a still box first on a tie).
    const size_t nm = moving_.size(), ns = still_.size();
    for (size_t k = 0; k < nm; ++k)
        for (size_t m = k + 1; m < nm && moving_[m].min <= moving_[k].max; ++m)
            test(moving_[k].index, moving_[m].index);
    size_t first = 0;
    for (const Key& s : still_) {
        while (first < nm && moving_[first].min < s.min) ++first;
        for (size_t m = first; m < nm && moving_[m].min <= s.max; ++m)
            test(s.index, moving_[m].index);
    }
    first = 0;
    for (const Key& mv : moving_) {
        while (first < ns && still_[first].min <= mv.min) ++first;
        for (size_t s = first; s < ns && still_[s].min <= mv.max; ++s)
            test(mv.index, still_[s].index);
    }
}

}  // namespace sf
