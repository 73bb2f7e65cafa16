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

int UnitGrid::FirstWithinOrNearest(const glm::vec3& from, float sticky) const {
    // A little wider than `sticky`, so rounding in a distance never hides a unit on the edge.
    const double reach = double(sticky) * 1.001 + 1e-3;
    const int x0 = CellX(from.x - reach), x1 = CellX(from.x + reach);
    const int z0 = CellZ(from.z - reach), z1 = CellZ(from.z + reach);
    int first = -1;
    for (int z = z0; z <= z1; ++z) {
        const int end = start_[static_cast<size_t>(z * nx_ + x1 + 1)];
        for (int k = start_[static_cast<size_t>(z * nx_ + x0)]; k < end; ++k) {
            const Item& it = items_[static_cast<size_t>(k)];
            if ((first < 0 || it.index < first) && Distance(it.position, from) <= sticky &&
                Live(it.index))
                first = it.index;
        }
    }
    return first >= 0 ? first : FindNearest(from).index;
}

// A unit in the cell stands inside the cell's square (the build put it there), and a
// distance is never shorter than its part along the ground. The slack covers rounding, so a
// unit tying with `best` is never skipped: it may be the earlier entry.
bool UnitGrid::MayHold(int x, int z, const glm::vec3& from, float best) const {
    const double x0 = originX_ + x * cell_, z0 = originZ_ + z * cell_;
    const double dx = std::max({x0 - from.x, from.x - (x0 + cell_), 0.0});
    const double dz = std::max({z0 - from.z, from.z - (z0 + cell_), 0.0});
    // The cell is out of reach when its nearest point, less the slack, lies beyond `best`:
    // low - 1e-4 - 1e-5 low > best with low = sqrt(dx^2 + dz^2). Compared squared, with a
    // margin far above the rounding of either form, so no cell is skipped that the root would
    // keep (it only spares the square root on every cell a search looks at).
    constexpr double kScale = (1.0 + 1e-12) / (1.0 - 1e-5);
    const double reach = (double(best) + 1e-4) * kScale;
    return !(dx * dx + dz * dz > reach * reach);
}

UnitGrid::Nearest UnitGrid::FindNearest(const glm::vec3& from) const {
    Nearest best{-1, std::numeric_limits<float>::infinity()};
    const int cx = CellX(from.x), cz = CellZ(from.z);
    constexpr int kBlock = 1 << kBlockShift;
    auto visit = [&](int x, int z) {
        if (best.index >= 0 && !MayHold(x, z, from, best.distance)) return;
        const size_t c = static_cast<size_t>(z * nx_ + x);
        for (int k = start_[c]; k < start_[c + 1]; ++k) {
            const Item& it = items_[static_cast<size_t>(k)];
            const float d = Distance(it.position, from);
            if ((d < best.distance || (d == best.distance && it.index < best.index)) &&
                Live(it.index))
                best = {it.index, d};
        }
    };
    // A row or column of cells, stepping over empty blocks whole.
    auto row = [&](int z, int xa, int xb) {
        if (best.index >= 0 && !MayHold(cx, z, from, best.distance)) return;
        for (int x = xa; x <= xb;) {
            if (blockUnits_[static_cast<size_t>(BlockOf(x, z))] == 0) {
                x = (x | (kBlock - 1)) + 1;
                continue;
            }
            visit(x, z);
            ++x;
        }
    };
    auto column = [&](int x, int za, int zb) {
        if (best.index >= 0 && !MayHold(x, cz, from, best.distance)) return;
        for (int z = za; z <= zb;) {
            if (blockUnits_[static_cast<size_t>(BlockOf(x, z))] == 0) {
                z = (z | (kBlock - 1)) + 1;
                continue;
            }
            visit(x, z);
            ++z;
        }
    };
    for (int r = 0;; ++r) {
        // The cells of ring r lie beyond the square of the rings inside it, on the sides that
        // still have cells; none is nearer than the nearest such side.
        const bool left = cx - r >= 0, right = cx + r < nx_, low = cz - r >= 0, high = cz + r < nz_;
        if (!left && !right && !low && !high) break;
        if (r > 0 && best.index >= 0) {
            double bound = std::numeric_limits<double>::infinity();
            if (left) bound = std::min(bound, from.x - (originX_ + (cx - r + 1) * cell_));
            if (right) bound = std::min(bound, originX_ + (cx + r) * cell_ - from.x);
            if (low) bound = std::min(bound, from.z - (originZ_ + (cz - r + 1) * cell_));
            if (high) bound = std::min(bound, originZ_ + (cz + r) * cell_ - from.z);
            // With room for rounding: a tie in a farther ring may still be an earlier entry.
            if (bound - 1e-4 - 1e-5 * std::abs(bound) > best.distance) break;
        }
        const int xa = std::max(cx - r, 0), xb = std::min(cx + r, nx_ - 1);
        if (low) row(cz - r, xa, xb);
        if (high && r > 0) row(cz + r, xa, xb);
        const int za = std::max(cz - r + 1, 0), zb = std::min(cz + r - 1, nz_ - 1);
        if (left) column(cx - r, za, zb);
        if (right && r > 0) column(cx + r, za, zb);
    }
    return best;
}

}  // namespace sf
