/*
 * Plays the computer side of a castle battle as a loop around one build timer. StartBuildNextUnit
 * picks a kind and sets the timer; when Update sees it run out, SpawnUnit pays for and creates the
 * unit, and the next build begins. The same moment is used to decide on an attack wave. Gold and
 * Instance are static, so Start has to set them afresh for each battle.
 */
#include "battle/enemy_spawner.h"

#include "battle/character.h"
#include "model/game_model.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"

namespace sf {

SF_REGISTER(EnemySpawner);

namespace {
constexpr float kDefaultGoldMinerChance = 0.8f;
constexpr float kStartGold = 100.0f;
constexpr float kUnitScale = 2.0f;
constexpr int32_t kAlienZone = 2;  // its miners are aliens too
}  // namespace

void EnemySpawner::Awake() {
    enemyParent = Object::Create("Enemies");
    if (!_spawnPos) _spawnPos = Object::FindWithTag("Enemy spawn position");
}

void EnemySpawner::Start() {
    Gold = kStartGold;
    // Emptied before the first build is chosen, because ChooseKind counts the live collectors.
    GameModel::EnemyGoldCollectors = {};
    GameModel::EnemyTroops = {};
    StartBuildNextUnit();
    Instance = this;
    GameModel::OnOpponentSelectDefenseInvoke();
    if (_additionalGoldMinerChance == 0.0f) _additionalGoldMinerChance = kDefaultGoldMinerChance;
}

UnitTypes EnemySpawner::ChooseKind() {
    // Miners come first until the minimum is alive. After that the draw has to exceed the setting,
    // so a higher setting means fewer extra miners: 0.8 leaves about one choice in five.
    const bool miner = static_cast<int32_t>(GameModel::LiveCount(GameModel::EnemyGoldCollectors)) <
                           _minGoldMiners ||
                       Random::value() > _additionalGoldMinerChance;
    if (miner || _unitTypes.empty())
        return GameModel::CurrentZoneIndex == kAlienZone ? UnitTypes::GoldMinerAlien : UnitTypes::GoldMiner;
    return _unitTypes[static_cast<size_t>(Random::Range(0, static_cast<int>(_unitTypes.size())))];
}

void EnemySpawner::StartBuildNextUnit() {
    const UnitTypes kind = ChooseKind();
    const auto row = UnitsRegistry::UnitsInfo.find(kind);
    if (row == UnitsRegistry::UnitsInfo.end()) {
        Log::Info(std::string("EnemySpawner: no unit row for ") + UnitTypeName(kind));
        // With no row there is nothing to spawn, but the timer is still set, so the next choice
        // waits its turn instead of being retried every frame.
        _currentUnitInfo.reset();
        _timerToSpawn = Random::Range(_timerBuildAddMin, _timerBuildAddMax);
        return;
    }
    _currentUnitInfo = row->second;
    // A draw of 10 s and a BuildTime of 5 give 15 s, or 30 s in the tutorial battle.
    _timerToSpawn = Random::Range(_timerBuildAddMin, _timerBuildAddMax) +
                    static_cast<float>(_currentUnitInfo->BuildTime);
    if (GameModel::IsTutorialBattle()) _timerToSpawn *= 2.0f;  // the first battle goes slowly
}

void EnemySpawner::Update() {
    _timerToSpawn -= Time::deltaTime;
    if (_timerToSpawn >= 0.0f) return;
    if (Gold > 0.0f) SpawnUnit();
    StartBuildNextUnit();  // a unit that could not be paid for is dropped
    const double now = Time::timeSinceLevelLoad;
    // Reached only when a build timer has run out. With the defaults a wave needs at least 4 live
    // troops and more than 25 s since the last one, or since the level loaded for the first.
    if (static_cast<int32_t>(GameModel::LiveCount(GameModel::EnemyTroops)) >
            _neededTroopsToAttack &&
        now > static_cast<double>(_lastAttackTime) + _attackInterval) {
        Log::Info("A.I. Attack~!!");
        GameModel::OnOpponentSelectAttackInvoke();
        _lastAttackTime = static_cast<float>(now);
    }
}

void EnemySpawner::SpawnUnit() {
    if (!_currentUnitInfo) return;
    Object* proto = Resources::Load(_currentUnitInfo->PrefabPath);
    if (!proto) return;
    // Charged only once the template has loaded, so a failed load costs nothing.
    Gold -= static_cast<float>(_currentUnitInfo->TroopCosts);
    Object* at = _spawnPos.get();
    const glm::vec3 pos = at ? at->transform().position() : transform().position();
    const glm::quat rot = at ? at->transform().rotation() : transform().rotation();
    Object* unit = Instantiate(proto, pos, rot);
    if (Character* c = unit->GetComponent<Character>()) {
        c->SetIsEnemy();
        c->SetResourceGatePosition(at);
    }
    unit->transform().SetLocalScale(unit->transform().localScale() * kUnitScale);
    if (Object* parent = enemyParent.get()) unit->SetParent(parent, true);
    GameModel::AddEnemyTroop(unit);
}

}  // namespace sf
