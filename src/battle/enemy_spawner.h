#pragma once
// The computer opponent of a castle battle: its own gold, a build timer per unit (gold miners
// first), and attack waves once it has enough units.
#include <optional>
#include <vector>

#include "model/units_registry.h"
#include "platform/core/component.h"

namespace sf {

class EnemySpawner : public Component {
    SF_COMPONENT(EnemySpawner)
  public:
    static inline float Gold = 100.0f;
    static inline Ref<EnemySpawner> Instance;

    // Set by templates.
    std::vector<UnitTypes> _unitTypes;
    float _timerBuildAddMin = 7.0f;
    float _timerBuildAddMax = 14.0f;
    int32_t _minGoldMiners = 4;
    int32_t _attackInterval = 25;
    float _additionalGoldMinerChance = 0.0f;  // 0 means 0.8, from the second choice on
    int32_t _neededTroopsToAttack = 3;
    Ref<Object> _spawnPos;

    // State at run time.
    Ref<Object> enemyParent;
    float _timerToSpawn = 0.0f;
    float _lastAttackTime = 0.0f;
    std::optional<UnitInfo> _currentUnitInfo;

    template <class R>
    void Describe(R& r) {
        r("_unitTypes", _unitTypes);
        r("_timerBuildAddMin", _timerBuildAddMin, 7.0f);
        r("_timerBuildAddMax", _timerBuildAddMax, 14.0f);
        r("_minGoldMiners", _minGoldMiners, 4);
        r("_attackInterval", _attackInterval, 25);
        r("_additionalGoldMinerChance", _additionalGoldMinerChance);
        r("_neededTroopsToAttack", _neededTroopsToAttack, 3);
        r("_spawnPos", _spawnPos);
        r.Method("StartBuildNextUnit", &EnemySpawner::StartBuildNextUnit);
        r.Method("SpawnUnit", &EnemySpawner::SpawnUnit);
    }

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartBuildNextUnit();
    void SpawnUnit();

  private:
    UnitTypes ChooseKind();
};

}  // namespace sf
