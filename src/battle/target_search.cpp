#include "battle/target_search.h"

#include <limits>

namespace sf {

namespace {
constexpr float kStickyDistance = 2.0f;
}

Object* AttackTargetSearch(const glm::vec3& from, const UnitList& list, Object* current) {
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<Object>& entry : list) {
        Object* o = entry.get();
        if (!o) continue;
        const float e = glm::distance(o->transform().position(), from);
        if (e >= best) continue;
        best = e;
        const bool keep =
            current && glm::distance(current->transform().position(), from) <= kStickyDistance;
        if (!keep) current = o;
    }
    return current;
}

DefenseSearchResult DefenseTargetSearch(const glm::vec3& from, const UnitList& list,
                                        Object* current) {
    float best = std::numeric_limits<float>::infinity();
    for (const Ref<Object>& entry : list) {
        Object* o = entry.get();
        if (!o) continue;
        const float e = glm::distance(o->transform().position(), from);
        if (e >= best) continue;
        best = e;
        if (!current) current = o;
    }
    return {current, best};
}

}  // namespace sf
