#pragma once
// The broad phase of the trigger step: a grid over the few boxes that move with a body (flying
// arrows and the like), built afresh each step, so each of the many boxes without a body finds
// the movers near it with a look at a few cells instead of a sort of everything.
//
// Cells are square in x and z (the ground plane). Each mover sits in the cell of its low corner
// and is at most half a cell wide, so a query looks one cell further down on each axis; movers
// wider than that, or with bounds that are not finite, are offered to every query.
#include <vector>

#include "platform/physics/shapes.h"

namespace sf {

class MoverGrid {
  public:
    // `lookups`: about how many queries will follow (more make finer cells worth their cost).
    void Build(const std::vector<Aabb>& boxes, size_t lookups);
    // Calls visit(i) once for each mover i whose box may overlap `box` in x and z, and never
    // leaves out one that does; the caller tests the boxes themselves.
    template <class Visit>
    void Query(const Aabb& box, Visit&& visit) const;

  private:
    float originX_ = 0.0f, originZ_ = 0.0f, cell_ = 1.0f, perCell_ = 1.0f;  // perCell_ = 1 / cell_
    int nx_ = 0, nz_ = 0;
    std::vector<int> cellStart_;  // nx_ * nz_ + 1 offsets into items_
    std::vector<int> items_;      // mover indices, by cell, in index order within a cell
    std::vector<int> loose_;      // wide or not finite: offered to every query
    std::vector<int> cellOf_;     // scratch: each mover's cell, or -1
    std::vector<float> widths_;   // scratch
};

template <class Visit>
void MoverGrid::Query(const Aabb& box, Visit&& visit) const {
    for (int i : loose_) visit(i);
    if (nx_ == 0) return;
    // A mover overlapping the box starts no lower than box.min - cell on each axis. Rounding is
    // monotonic, so these cell bounds hold in float arithmetic too; past the early outs,
    // truncation is the floor wherever it decides anything. Bounds that are not a number fail
    // every test and make the query take the whole grid; the box test sorts it out.
    const float x0 = (box.min.x - cell_ - originX_) * perCell_;
    const float x1 = (box.max.x - originX_) * perCell_;
    const float z0 = (box.min.z - cell_ - originZ_) * perCell_;
    const float z1 = (box.max.z - originZ_) * perCell_;
    if (x1 < 0.0f || z1 < 0.0f || x0 >= static_cast<float>(nx_) || z0 >= static_cast<float>(nz_))
        return;
    const int ix0 = x0 > 0.0f ? static_cast<int>(x0) : 0;
    const int iz0 = z0 > 0.0f ? static_cast<int>(z0) : 0;
    const int ix1 = x1 < static_cast<float>(nx_ - 1) ? static_cast<int>(x1) : nx_ - 1;
    const int iz1 = z1 < static_cast<float>(nz_ - 1) ? static_cast<int>(z1) : nz_ - 1;
    for (int z = iz0; z <= iz1; ++z) {
        const int row = z * nx_;
        for (int k = cellStart_[row + ix0], end = cellStart_[row + ix1 + 1]; k < end; ++k)
            visit(items_[k]);
    }
}

}  // namespace sf
