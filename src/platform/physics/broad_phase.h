#pragma once
// The broad phase of the trigger step: a grid over the few boxes that move with a body (flying
// arrows and the like), built afresh each step, so each of the many boxes without a body finds
// the movers near it with a look at a few cells instead of a sort of everything.
//
// Cells are square in x and z (the ground plane). Each mover sits in the cell of its low corner
// and is at most half a cell wide, so a query looks one cell further down on each axis; movers
// wider than that, or with bounds that are not finite, are tested against every query.
//
// A few movers (a campaign battle's arrows: up to 32 against a few lookups, up to 12 against
// many) get no cells: they go in fours, in their order along the ground axis they spread
// most on, each four with the box around its members. A query tests those boxes (up to the
// first four that starts past it on that axis) and, where one meets it, the four's boxes side
// by side.
#include <cstdint>
#include <vector>

#include "platform/physics/box_lanes.h"
#include "platform/physics/shapes.h"

namespace sf {

class MoverGrid {
  public:
    // `lookups`: about how many queries will follow (more make finer cells worth their cost).
    void Build(const std::vector<Aabb>& boxes, size_t lookups);
    // Calls visit(i) once for each mover i whose box meets `box` (touching counts, as in
    // Aabb::Overlaps), in no particular order.
    template <class Visit>
    void Query(const BoxLanes& box, Visit&& visit) const;
    template <class Visit>
    void Query(const Aabb& box, Visit&& visit) const {
        Query(BoxLanes::Of(box), visit);
    }
    // Calls visit(i, j) once for each pair of movers i < j whose boxes meet, in no particular
    // order.
    template <class Visit>
    void Pairs(Visit&& visit) const;

  private:
    using L = BoxLanes;
    // Four movers' boxes, a bound to a lane, and the box around them (made of the bounds that
    // are numbers); lanes past the last mover are not a number, so they meet nothing.
    struct Four {
        BoxLanes around;
        L::F minX, minY, minZ, maxX, maxY, maxZ;
        int mover[4];
    };
    void BuildFew();  // from lanes_
    // Bit k set where the box of the four's lane k meets `box`.
    static unsigned Meeting(const BoxLanes& box, const Four& f) {
        const L::F lowX = L::Lane<0>(box.low), lowY = L::Lane<1>(box.low),
                   lowZ = L::Lane<2>(box.low);
        const L::F highX = L::Lane<0>(box.high), highY = L::Lane<1>(box.high),
                   highZ = L::Lane<2>(box.high);
        return L::Bits((lowX <= f.maxX) & (f.minX <= highX) & (lowY <= f.maxY) &
                       (f.minY <= highY) & (lowZ <= f.maxZ) & (f.minZ <= highZ));
    }
    template <class Visit>
    void QueryFew(const BoxLanes& box, Visit&& visit) const;

    std::vector<BoxLanes> lanes_;  // the movers' boxes
    bool few_ = false;
    unsigned sortedLane_ = 1;  // the few movers' axis, as a lane bit: x (1) or z (4)
    std::vector<Four> fours_;
    // The few movers along the sorted axis (key, index): the next build's first guess.
    std::vector<uint64_t> order_;
    // By the lanes of a query (low x, low z, high x, high z): what comes off each (a cell from
    // the low ones), the grid's origin, 1 / cell size, and the bounds beyond which (at or past
    // the cell count on a low lane) or below which (under 0 on a high lane) the box misses the
    // grid, and the last cell.
    L::F down_{}, origin_{}, perCell4_{}, beyond_{}, below_{}, last_{};
    int nx_ = 0, nz_ = 0;
    std::vector<int> cellStart_;  // nx_ * nz_ + 1 offsets into items_
    std::vector<int> items_;      // mover indices, by cell, in index order within a cell
    std::vector<int> loose_;      // wide or not finite: tested against every query
    std::vector<int> cellOf_;     // scratch: each mover's cell, or -1
    std::vector<float> widths_;   // scratch
};

template <class Visit>
void MoverGrid::QueryFew(const BoxLanes& box, Visit&& visit) const {
    // In hand: the visits may store anywhere, as far as the compiler knows.
    for (const Four *f = fours_.data(), *end = f + fours_.size(); f != end; ++f) {
        // The fours start in order along the sorted axis: once one starts past the box (or the
        // box is not a number), so do all after it.
        const unsigned under = L::Bits(f->around.low <= box.high);
        if (!(under & sortedLane_)) break;
        if ((L::Bits(box.low <= f->around.high) & under & 7u) != 7u) continue;
        for (unsigned bits = Meeting(box, *f); bits; bits &= bits - 1)
            visit(f->mover[__builtin_ctz(bits)]);
    }
}

template <class Visit>
void MoverGrid::Pairs(Visit&& visit) const {
    const BoxLanes* const lanes = lanes_.data();
    if (!few_) {
        for (int i = 0, n = static_cast<int>(lanes_.size()); i < n; ++i)
            Query(lanes[i], [&](int j) __attribute__((always_inline)) {
                if (j > i) visit(i, j);
            });
        return;
    }
    // Four against four, from each four on: only fours whose surrounding boxes meet, each lane
    // of one against all four of the other. The fours start in order along the sorted axis.
    for (const Four *a = fours_.data(), *end = a + fours_.size(); a != end; ++a) {
        for (const Four* b = a; b != end; ++b) {
            const unsigned under = L::Bits(b->around.low <= a->around.high);
            if (!(under & sortedLane_)) break;
            if ((L::Bits(a->around.low <= b->around.high) & under & 7u) != 7u) continue;
            for (int lane = 0; lane < 4 && a->mover[lane] >= 0; ++lane) {
                const int i = a->mover[lane];
                unsigned bits = Meeting(lanes[i], *b);
                if (b == a) bits &= ~0u << (lane + 1);  // each pair once
                for (; bits; bits &= bits - 1) {
                    const int j = b->mover[__builtin_ctz(bits)];
                    if (i < j)
                        visit(i, j);
                    else
                        visit(j, i);
                }
            }
        }
    }
}

template <class Visit>
void MoverGrid::Query(const BoxLanes& box, Visit&& visit) const {
    const BoxLanes* const lanes = lanes_.data();  // in hand, as in QueryFew
    for (int i : loose_)
        if (box.Meets(lanes[i])) visit(i);
    if (nx_ == 0) {
        // No cells: none to look in, or a few movers (asked here, off the path of the many
        // lookups in cells).
        if (few_) QueryFew(box, visit);
        return;
    }
    // Lanes: the box's low x and z, then its high x and z. A mover overlapping the box starts no
    // lower than box.min - cell on each axis (the high lanes take off nothing, which changes no
    // bits). Rounding is monotonic, so these cell bounds hold in float arithmetic too; past the
    // early outs, truncation is the floor wherever it decides anything. Bounds that are not a
    // number fail every test and make the query take the whole grid; the box test sorts it out.
    const L::F at =
        ((__builtin_shufflevector(box.low, box.high, 0, 2, 4, 6) - down_) - origin_) * perCell4_;
    if (L::Bits((at >= beyond_) | (at < below_))) return;
    const L::F zero{};
    const L::F low = at > zero ? at : zero, high = at < last_ ? at : last_;
    const L::I cells =
        __builtin_convertvector(__builtin_shufflevector(low, high, 0, 1, 6, 7), L::I);
    const int ix0 = cells[0], iz0 = cells[1], ix1 = cells[2], iz1 = cells[3];
    for (int z = iz0; z <= iz1; ++z) {
        const int row = z * nx_;
        for (int k = cellStart_[row + ix0], end = cellStart_[row + ix1 + 1]; k < end; ++k)
            if (const int i = items_[k]; box.Meets(lanes[i])) visit(i);
    }
}

}  // namespace sf
