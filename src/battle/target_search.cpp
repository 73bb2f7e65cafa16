#include "battle/target_search.h"

#include <limits>

#include "battle/target_search_grid.h"

namespace sf {

namespace {
constexpr float kStickyDistance = 2.0f;

// Walks the live entries in list order and calls `closer(entry)` for each one nearer than
// every entry before it; returns the smallest distance seen.
template <class F>
float ScanNearer(const glm::vec3& from, const UnitList& list, F&& closer) {
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<Object>& entry : list) {
        Object* o = entry.get();
        if (!o) continue;
        const float e = glm::distance(o->transform().position(), from);
        if (e >= best) continue;
        best = e;
        closer(o);
    }
    return best;
}

bool Sticks(const Object* current, const glm::vec3& from) {
    return current && glm::distance(current->transform().position(), from) <= kStickyDistance;
}
}  // namespace

Object* ScanAttackTargetSearch(const glm::vec3& from, const UnitList& list, Object* current) {
    ScanNearer(from, list, [&](Object* o) {
        if (!Sticks(current, from)) current = o;
    });
    return current;
}

DefenseSearchResult ScanDefenseTargetSearch(const glm::vec3& from, const UnitList& list,
                                            Object* current) {
    const float best = ScanNearer(from, list, [&](Object* o) {
        if (!current) current = o;
    });
    return {current, best};
}

// Through the grid. The scan takes, in list order, each entry nearer than all before it until
// it holds one within 2; the first entry within 2 is always nearer than all before it, so the
// scan ends on the first entry within 2, or else on the nearest (the earlier of a tie). A live
// target within 2 is kept whatever the list holds, so it is looked at first.
Object* AttackTargetSearch(const glm::vec3& from, const UnitList& list, Object* current) {
    const UnitGrid* grid = UnitGrid::For(list, from);
    if (!grid) return ScanAttackTargetSearch(from, list, current);
    if (Sticks(current, from)) return current;
    const int taken = grid->FirstWithinOrNearest(from, kStickyDistance);
    return taken < 0 ? current : list[static_cast<size_t>(taken)].get();
}

DefenseSearchResult DefenseTargetSearch(const glm::vec3& from, const UnitList& list,
                                        Object* current) {
    const UnitGrid* grid = UnitGrid::For(list, from);
    if (!grid) return ScanDefenseTargetSearch(from, list, current);
    const UnitGrid::Nearest nearest = grid->FindNearest(from);
    if (nearest.index < 0) return {current, nearest.distance};
    if (!current)
        for (const Ref<Object>& entry : list)
            if ((current = entry.get())) break;
    return {current, nearest.distance};
}

}  // namespace sf
