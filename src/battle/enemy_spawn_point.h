#pragma once
// One fixed opponent unit of a formation battle's army template: created shortly after the
// army appears, at the point's own position and rotation.
#include <optional>

#include "model/units_registry.h"
#include "platform/core/component.h"

namespace sf {

class EnemySpawnPoint : public Component {
    SF_COMPONENT(EnemySpawnPoint)
  public:
    // Set by templates.
    UnitTypes _unitType = UnitTypes::GoldMiner;

    // State at run time.
    std::optional<UnitInfo> _currentUnitInfo;

    template <class R>
    void Describe(R& r) {
        r("_unitType", _unitType);
        r.Method("SpawnUnit", &EnemySpawnPoint::SpawnUnit);
    }

    void Start() override;
    void SpawnUnit();

    // The kind a spawn point of `kind` creates: Random draws one of the kinds before Skeleton,
    // and a spawn point never makes a gold miner.
    static UnitTypes ResolveKind(UnitTypes kind);
};

}  // namespace sf
