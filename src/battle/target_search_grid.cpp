#include "battle/target_search_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sf {
namespace {

// Units farther out than this are scanned rather than gridded, so no distance overflows.
constexpr double kFarthest = 1e6;
// Cells hold about this many units on average, and are never narrower than kNarrowest.
constexpr double kUnitsPerCell = 2.0;
constexpr double kNarrowest = 2.0;

bool Placeable(const glm::vec3& p) {
    return std::abs(p.x) <= kFarthest && std::abs(p.y) <= kFarthest &&
           std::abs(p.z) <= kFarthest;  // false for NaN too
}

// Distance computed exactly as the list scans compute it.
float Distance(const glm::vec3& unit, const glm::vec3& from) {
    return glm::distance(unit, from);
}

}  // namespace

const UnitGrid* UnitGrid::For(const UnitList& list, const glm::vec3& from) {
    static UnitGrid grids[2];
    UnitGrid* grid = &list == &GameModel::PlayerAllUnits  ? &grids[0]
                     : &list == &GameModel::EnemyAllUnits ? &grids[1]
                                                          : nullptr;
    if (!grid || list.size() < kMinUnits || !Placeable(from)) return nullptr;
    if (!grid->StillTrue(list)) grid->Build(list);
    return grid->usable_ ? grid : nullptr;
}

bool UnitGrid::StillTrue(const UnitList& list) const {
    return built_ && &list == list_ && list.data() == data_ && list.size() == size_ &&
           edits_ == GameModel::unitListEdits && moves_ == Transform::watchedMoves();
}

int UnitGrid::CellX(double x) const {
    return std::clamp(static_cast<int>(std::floor((x - originX_) * inv_)), 0, nx_ - 1);
}
int UnitGrid::CellZ(double z) const {
    return std::clamp(static_cast<int>(std::floor((z - originZ_) * inv_)), 0, nz_ - 1);
}

void UnitGrid::Build(const UnitList& list) {
    list_ = &list;
    data_ = list.data();
    size_ = list.size();
    edits_ = GameModel::unitListEdits;
    built_ = true;
    usable_ = true;
    items_.clear();
    cellOf_.assign(list.size(), -1);

    double loX = 0, loZ = 0, hiX = 0, hiZ = 0;
    for (size_t k = 0; k < list.size(); ++k) {
        Object* o = list[k].get();
        if (!o) continue;
        Transform& t = o->transform();
        t.Watch();
        const glm::vec3 p = t.position();
        if (t.parent() || !Placeable(p)) usable_ = false;
        if (items_.empty()) {
            loX = hiX = p.x;
            loZ = hiZ = p.z;
        }
        loX = std::min(loX, double(p.x));
        hiX = std::max(hiX, double(p.x));
        loZ = std::min(loZ, double(p.z));
        hiZ = std::max(hiZ, double(p.z));
        items_.push_back({p, static_cast<int>(k)});
    }
    moves_ = Transform::watchedMoves();
    if (!usable_) return;

    const double live = static_cast<double>(std::max<size_t>(items_.size(), 1));
    const double area = std::max((hiX - loX) * (hiZ - loZ), 1.0);
    cell_ = std::max(kNarrowest, std::sqrt(area * kUnitsPerCell / live));
    // A long thin field would still get many cells per unit; coarsen until it does not.
    while (((hiX - loX) / cell_ + 1.0) * ((hiZ - loZ) / cell_ + 1.0) > 4.0 * live + 16.0)
        cell_ *= 2.0;
    inv_ = 1.0 / cell_;
    originX_ = loX;
    originZ_ = loZ;
    nx_ = static_cast<int>((hiX - loX) * inv_) + 1;
    nz_ = static_cast<int>((hiZ - loZ) * inv_) + 1;

    // Counting sort by cell; items arrive in list order, so each cell keeps it.
    start_.assign(static_cast<size_t>(nx_) * nz_ + 1, 0);
    for (const Item& it : items_) {
        const int c = CellZ(it.position.z) * nx_ + CellX(it.position.x);
        cellOf_[static_cast<size_t>(it.index)] = c;
        ++start_[static_cast<size_t>(c) + 1];
    }
    bx_ = ((nx_ - 1) >> kBlockShift) + 1;
    blockUnits_.assign(static_cast<size_t>(bx_) * (((nz_ - 1) >> kBlockShift) + 1), 0);
    for (const Item& it : items_)
        ++blockUnits_[static_cast<size_t>(
            BlockOf(CellX(it.position.x), CellZ(it.position.z)))];
    for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
    std::vector<int> cursor(start_.begin(), start_.end() - 1);
    std::vector<Item> sorted(items_.size());
    for (const Item& it : items_)
        sorted[static_cast<size_t>(cursor[static_cast<size_t>(cellOf_[it.index])]++)] = it;
    items_.swap(sorted);
}

// The nearest live entry first: when even it lies beyond `sticky`, no entry is within, and it
// is the answer. Otherwise the cells within `sticky` are scanned for the first one in list
// order (the nearest is among them, so one is found).
int UnitGrid::FirstWithinOrNearest(const glm::vec3& from, float sticky) const {
    const Nearest nearest = FindNearest(from);
    if (nearest.index < 0 || nearest.distance > sticky) return nearest.index;
    // A little wider than `sticky`, so rounding in a distance never hides a unit on the edge.
    const double reach = double(sticky) * 1.001 + 1e-3;
    const int x0 = CellX(from.x - reach), x1 = CellX(from.x + reach);
    const int z0 = CellZ(from.z - reach), z1 = CellZ(from.z + reach);
    int first = nearest.index;
    for (int z = z0; z <= z1; ++z) {
        const int end = start_[static_cast<size_t>(z * nx_ + x1 + 1)];
        for (int k = start_[static_cast<size_t>(z * nx_ + x0)]; k < end; ++k) {
            const Item& it = items_[static_cast<size_t>(k)];
            if (it.index < first && Distance(it.position, from) <= sticky && Live(it.index))
                first = it.index;
        }
    }
    return first;
}

// The nearest live entry, ring by ring of cells around the searcher's cell. Each side of a
// ring (a row below or above, a column left or right) has its cell nearest the searcher in the
// searcher's own column or row; once that cell is out of reach, so is every cell of the side
// in this ring and in all rings beyond it, and the side is dropped. The search ends when no
// side is left. Within a row or column the cells are walked outwards from the searcher's, so
// the walk stops at the first one out of reach. The answer does not depend on the order the
// cells are looked at: it is the nearest live entry, the earlier one of a tie.
class UnitGrid::NearestSearch {
  public:
    NearestSearch(const UnitGrid& grid, const glm::vec3& from)
        : g_(grid), from_(from), cx_(grid.CellX(from.x)), cz_(grid.CellZ(from.z)) {}

    Nearest Run() {
        bool low = true, high = true, left = true, right = true;  // sides still in reach
        for (int r = 0; low || high || left || right; ++r) {
            low = low && cz_ - r >= 0;
            high = high && cz_ + r < g_.nz_;
            left = left && cx_ - r >= 0;
            right = right && cx_ + r < g_.nx_;
            const int xa = std::max(cx_ - r, 0), xb = std::min(cx_ + r, g_.nx_ - 1);
            if (low) low = Row(cz_ - r, xa, xb);
            if (high && r > 0) high = Row(cz_ + r, xa, xb);
            const int za = std::max(cz_ - r + 1, 0), zb = std::min(cz_ + r - 1, g_.nz_ - 1);
            if (left) left = Column(cx_ - r, za, zb);
            if (right && r > 0) right = Column(cx_ + r, za, zb);
        }
        return best_;
    }

  private:
    static constexpr int kBlock = 1 << kBlockShift;

    // How far the searcher stands from cell column x (row z) along the ground; 0 inside it.
    double GapX(int x) const {
        const double x0 = g_.originX_ + x * g_.cell_;
        return std::max({x0 - from_.x, from_.x - (x0 + g_.cell_), 0.0});
    }
    double GapZ(int z) const {
        const double z0 = g_.originZ_ + z * g_.cell_;
        return std::max({z0 - from_.z, from_.z - (z0 + g_.cell_), 0.0});
    }
    // A unit in a cell stands inside the cell's square (the build put it there), and a
    // distance is never shorter than its part along the ground. So a cell is out of reach
    // when its nearest point, less a slack for rounding, lies beyond the best so far:
    // low - 1e-4 - 1e-5 low > best with low = sqrt(gapX^2 + gapZ^2). Compared squared, with a
    // margin far above the rounding of either form, so a unit tying with the best (it may be
    // the earlier entry) is never skipped. Everything is in reach before a first find.
    bool InReach(double gapX, double gapZ) const {
        return !(gapX * gapX + gapZ * gapZ > reach2_);
    }
    bool Empty(int x, int z) const { return g_.blockUnits_[size_t(g_.BlockOf(x, z))] == 0; }

    void Look(int x, int z) {
        const size_t c = static_cast<size_t>(z * g_.nx_ + x);
        for (int k = g_.start_[c]; k < g_.start_[c + 1]; ++k) {
            const Item& it = g_.items_[static_cast<size_t>(k)];
            const float d = Distance(it.position, from_);
            if ((d < best_.distance || (d == best_.distance && it.index < best_.index)) &&
                g_.Live(it.index)) {
                best_ = {it.index, d};
                constexpr double kScale = (1.0 + 1e-12) / (1.0 - 1e-5);
                const double reach = (double(d) + 1e-4) * kScale;
                reach2_ = reach * reach;
            }
        }
    }
    // Row z from xa to xb; false when it is out of reach (and so are the rows beyond it).
    [[gnu::always_inline]] bool Row(int z, int xa, int xb) {
        const double gz = GapZ(z);
        if (!InReach(GapX(cx_), gz)) return false;
        for (int x = cx_; x <= xb;) {
            if (Empty(x, z)) {
                x = (x | (kBlock - 1)) + 1;
            } else if (InReach(GapX(x), gz)) {
                Look(x, z);
                ++x;
            } else {
                break;
            }
        }
        for (int x = cx_ - 1; x >= xa;) {
            if (Empty(x, z)) {
                x = (x & ~(kBlock - 1)) - 1;
            } else if (InReach(GapX(x), gz)) {
                Look(x, z);
                --x;
            } else {
                break;
            }
        }
        return true;
    }
    [[gnu::always_inline]] bool Column(int x, int za, int zb) {
        const double gx = GapX(x);
        if (!InReach(gx, GapZ(cz_))) return false;
        for (int z = std::max(cz_, za); z <= zb;) {
            if (Empty(x, z)) {
                z = (z | (kBlock - 1)) + 1;
            } else if (InReach(gx, GapZ(z))) {
                Look(x, z);
                ++z;
            } else {
                break;
            }
        }
        for (int z = std::min(cz_ - 1, zb); z >= za;) {
            if (Empty(x, z)) {
                z = (z & ~(kBlock - 1)) - 1;
            } else if (InReach(gx, GapZ(z))) {
                Look(x, z);
                --z;
            } else {
                break;
            }
        }
        return true;
    }

    const UnitGrid& g_;
    const glm::vec3 from_;
    const int cx_, cz_;
    Nearest best_{-1, std::numeric_limits<float>::infinity()};
    double reach2_ = std::numeric_limits<double>::infinity();
};

UnitGrid::Nearest UnitGrid::FindNearest(const glm::vec3& from) const {
    return NearestSearch(*this, from).Run();
}

}  // namespace sf
