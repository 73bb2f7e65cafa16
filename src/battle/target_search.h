#pragma once
// Target searches over a side's unit list, shared by units and energy balls.
#include <glm/glm.hpp>

#include "model/game_model.h"

namespace sf {

// The attack search: scans the list in order, taking each live entry nearer than all before
// it, but never switching away from a live target within 2 of `from`. With no entry within 2
// the result is the nearest unit (ties to the earlier entry).
Object* AttackTargetSearch(const glm::vec3& from, const UnitList& list, Object* current);

struct DefenseSearchResult {
    Object* target;  // the live current target, else the first live entry
    float nearest;   // distance of the nearest live entry; infinity for none
};
DefenseSearchResult DefenseTargetSearch(const glm::vec3& from, const UnitList& list,
                                        Object* current);

// The same searches as plain scans of the whole list. The searches above give exactly their
// results; they look only at the units near `from` when the list is one of the game model's
// side lists and long enough to be worth a grid.
Object* ScanAttackTargetSearch(const glm::vec3& from, const UnitList& list, Object* current);
DefenseSearchResult ScanDefenseTargetSearch(const glm::vec3& from, const UnitList& list,
                                            Object* current);

}  // namespace sf
