#pragma once
// Every kind of stickman, and for the trainable kinds their template, price and build time.
// The computer opponent trains from this table; the player's prices are set per scene.
#include <map>
#include <string>
#include "platform/core/enum_limits.h"

namespace sf {

enum class UnitTypes : int32_t {
    GoldMiner = 0,
    UnarmedKnight = 1,
    Archer = 2,
    Giant = 3,
    Goblin = 4,
    Bot = 5,
    Wizard = 6,
    ShieldKnight = 7,
    Cavalry = 8,
    GoblinCavalry = 9,
    EnemyViking = 10,
    GoldMinerAlien = 11,
    BotAlien = 12,
    GoblinAlien = 13,
    GiantAlien = 14,
    Random = 15,
    Skeleton = 16,
};
SF_ENUM_LIMITS(UnitTypes, GoldMiner, Skeleton);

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
