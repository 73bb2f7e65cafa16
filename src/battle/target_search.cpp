#include "battle/target_search.h"

#include <limits>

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
}  // namespace

Object* AttackTargetSearch(const glm::vec3& from, const UnitList& list, Object* current) {
    ScanNearer(from, list, [&](Object* o) {
        const bool keep =
            current && glm::distance(current->transform().position(), from) <= kStickyDistance;
        if (!keep) current = o;
    });
    return current;
}

DefenseSearchResult DefenseTargetSearch(const glm::vec3& from, const UnitList& list,
                                        Object* current) {
    const float best = ScanNearer(from, list, [&](Object* o) {
        if (!current) current = o;
    });
    return {current, best};
}

}  // namespace sf
