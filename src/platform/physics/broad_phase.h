#pragma once
// Sweep and prune over world bounds: sorts the boxes along the axis where their centres spread
// most and reports the overlapping pairs. Boxes come in two groups, and pairs inside the first
// group are never wanted (colliders without a body never report to each other), so that group
// is only swept against the second.
#include <utility>
#include <vector>

#include "platform/physics/shapes.h"

namespace sf {

class SweepAndPrune {
  public:
    // Pairs (i, j), i < j, of indices into `boxes` whose boxes overlap and at least one of
    // which has `active[i]` set; `out` is replaced.
    void FindPairs(const std::vector<Aabb>& boxes, const std::vector<char>& active,
                   std::vector<std::pair<int, int>>& out);

  private:
    struct Key {
        float min, max;
        int index;
    };
    // Kept between steps to save the allocations.
    std::vector<Key> still_, moving_;
};

}  // namespace sf
