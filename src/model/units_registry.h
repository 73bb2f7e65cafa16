#pragma once
// The trainable kinds' templates, prices and build times as the computer opponent trains
// them, built from the kind table (unit_kinds.h); the player's prices are set per scene.
#include <map>
#include <string>

#include "model/unit_kinds.h"

namespace sf {

const char* UnitTypeName(UnitTypes t);
// The kind named `name` (as in UnitTypeName); false when there is none.
bool UnitTypeFromName(const std::string& name, UnitTypes& out);

struct UnitInfo {
    UnitInfo(std::string path, int32_t costs, int32_t buildTime)
        : PrefabPath(std::move(path)), TroopCosts(costs), BuildTime(buildTime) {}
    std::string PrefabPath;
    int32_t TroopCosts;
    int32_t BuildTime;
};

class UnitsRegistry {
  public:
    static inline std::map<UnitTypes, UnitInfo> UnitsInfo;
    static void Init();
};

}  // namespace sf
