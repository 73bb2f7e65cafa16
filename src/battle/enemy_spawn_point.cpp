/*
 * Creates one opponent unit per spawn point. Start empties the shared enemy lists in GameModel,
 * announces the defence and schedules SpawnUnit a moment later. SpawnUnit settles the kind, looks
 * up its row, instantiates the template and registers the result as an enemy troop.
 */
#include "battle/enemy_spawn_point.h"

#include "battle/character.h"
#include "model/game_model.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"

namespace sf {

SF_REGISTER(EnemySpawnPoint);

namespace {
constexpr float kMaxSpawnDelay = 0.1f;
constexpr int kKindsBeforeSkeleton = static_cast<int>(UnitTypes::Skeleton);
}  // namespace

void EnemySpawnPoint::Start() {
    // Each spawn point empties the lists in its own Start. A unit created right here could be
    // dropped from them by the next point to start, hence the delayed spawn.
    GameModel::EnemyGoldCollectors = {};
    GameModel::EnemyTroops = {};
    GameModel::OnOpponentSelectDefenseInvoke();
    Invoke(&EnemySpawnPoint::SpawnUnit, Random::Range(0.0f, kMaxSpawnDelay));
}

UnitTypes EnemySpawnPoint::ResolveKind(UnitTypes kind) {
    if (kind == UnitTypes::Random)
        kind = static_cast<UnitTypes>(Random::Range(0, kKindsBeforeSkeleton));
    // Tested after the draw, so a drawn miner is replaced just like a configured one. A point left
    // at its default, GoldMiner, makes a Goblin.
    if (kind == UnitTypes::Random || kind == UnitTypes::GoldMinerAlien ||
        kind == UnitTypes::GoldMiner)
        kind = UnitTypes::Goblin;
    return kind;
}

void EnemySpawnPoint::SpawnUnit() {
    _unitType = ResolveKind(_unitType);
    const auto row = UnitsRegistry::UnitsInfo.find(_unitType);
    if (row == UnitsRegistry::UnitsInfo.end()) {
        Log::Error(std::string("EnemySpawnPoint: no unit row for ") + UnitTypeName(_unitType));
        return;
    }
    _currentUnitInfo = row->second;
    Object* proto = Resources::Load(_currentUnitInfo->PrefabPath);
    if (!proto) return;
    Object* unit = Instantiate(proto, transform().position(), transform().rotation());
    if (Character* c = unit->GetComponent<Character>()) c->SetIsEnemy();
    const bool cavalry = _unitType == UnitTypes::Cavalry || _unitType == UnitTypes::GoblinCavalry;
    unit->transform().SetLocalScale(unit->transform().localScale() * (cavalry ? 1.7f : 2.0f));
    // The number is the list size before this unit is added: with an empty list it is 0.
    unit->SetName(std::string("Enemy") + UnitTypeName(_unitType) +
                  std::to_string(GameModel::EnemyTroops.size()));
    GameModel::AddEnemyTroop(unit);
}

}  // namespace sf
