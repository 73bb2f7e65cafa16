/*
 * Names the army template for the current level and checks it by walking its spawn points,
 * resolving each fixed kind to its row in the unit table and loading that row's prefab.
 */
#include "battle/opponent_army.h"

#include <fmt/format.h>

#include "battle/enemy_spawn_point.h"
#include "model/game_model.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"

namespace sf {

// Level 3 gives "EnemyArmies/EnemyArmyLevel3".
std::string OpponentArmyPath() {
    return "EnemyArmies/EnemyArmyLevel" + std::to_string(GameModel::Level());
}

std::string CheckOpponentArmy(std::string_view path) {
    const Object* army = Resources::Load(path);
    if (!army) return fmt::format("the opponent's army {} could not be loaded", path);
    std::string why;
    for (EnemySpawnPoint* point : army->GetComponentsInChildren<EnemySpawnPoint>(true)) {
        // A random kind is drawn at spawn time, always among the kinds with a row.
        if (point->_unitType == UnitTypes::Random) continue;
        const UnitTypes kind = EnemySpawnPoint::ResolveKind(point->_unitType);
        // The row must be found before its prefab path is read, so a kind without a row gets its
        // own message.
        const auto row = UnitsRegistry::UnitsInfo.find(kind);
        if (row == UnitsRegistry::UnitsInfo.end())
            why = fmt::format("spawn point '{}' of {}: no unit of kind {}", point->name(), path,
                              UnitTypeName(kind));
        else if (!Resources::Load(row->second.PrefabPath))
            why = fmt::format("spawn point '{}' of {}: its unit {} could not be loaded",
                              point->name(), path, row->second.PrefabPath);
        // The first failing spawn point ends the check, so the message names that one only.
        if (!why.empty()) return why;
    }
    return {};
}

}  // namespace sf
