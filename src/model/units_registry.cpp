/*
 * Looks unit kinds up by value or name, and fills the price and build time map from the rows that
 * can be trained.
 */
#include "model/units_registry.h"

namespace sf {

const char* UnitTypeName(UnitTypes t) {
    const UnitKind* k = FindUnitKind(t);
    return k ? k->name : "?";
}

bool UnitTypeFromName(const std::string& name, UnitTypes& out) {
    for (const UnitKind& k : kUnitKinds)
        if (name == k.name) {
            out = k.type;
            return true;
        }
    // out keeps its old value here.
    return false;
}

void UnitsRegistry::Init() {
    UnitsInfo = {};
    for (const UnitKind& k : kUnitKinds)
        if (k.trainable())
            UnitsInfo.emplace(k.type,
                              UnitInfo(std::string("Units/") + k.name, k.price, k.buildTime));
}

}  // namespace sf
