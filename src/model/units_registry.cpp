#include "model/units_registry.h"

namespace sf {
namespace {
constexpr const char* kNames[] = {
    "GoldMiner", "UnarmedKnight", "Archer",     "Giant",         "Goblin",      "Bot",
    "Wizard",    "ShieldKnight",  "Cavalry",    "GoblinCavalry", "EnemyViking", "GoldMinerAlien",
    "BotAlien",  "GoblinAlien",   "GiantAlien", "Random",        "Skeleton"};
}

const char* UnitTypeName(UnitTypes t) {
    const auto i = static_cast<size_t>(t);
    return i < std::size(kNames) ? kNames[i] : "?";
}

bool UnitTypeFromName(const std::string& name, UnitTypes& out) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (name == kNames[i]) {
            out = static_cast<UnitTypes>(i);
            return true;
        }
    return false;
}

void UnitsRegistry::Init() {
    UnitsInfo = {};
    auto add = [](UnitTypes t, int32_t costs, int32_t time) {
        UnitsInfo.emplace(t, UnitInfo(std::string("Units/") + UnitTypeName(t), costs, time));
    };
    add(UnitTypes::GoldMiner, 45, 6);
    add(UnitTypes::UnarmedKnight, 30, 6);
    add(UnitTypes::Archer, 70, 7);
    add(UnitTypes::Giant, 120, 7);
    add(UnitTypes::Goblin, 20, 8);
    add(UnitTypes::Bot, 300, 9);
    add(UnitTypes::Wizard, 100, 11);
    add(UnitTypes::ShieldKnight, 80, 12);
    add(UnitTypes::Cavalry, 150, 9);
    add(UnitTypes::GoblinCavalry, 180, 11);
    add(UnitTypes::EnemyViking, 30, 6);
    add(UnitTypes::GoldMinerAlien, 45, 6);
    add(UnitTypes::BotAlien, 300, 9);
    add(UnitTypes::GoblinAlien, 20, 8);
    add(UnitTypes::GiantAlien, 120, 7);
}

}  // namespace sf
