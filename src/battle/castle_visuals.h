#pragma once
// The points each castle publishes for the units: defence posts and the player's gate.
// A later castle of the same side replaces the earlier one.
#include "platform/core/component.h"

namespace sf {

class PlayerCastleVisuals : public Component {
    SF_COMPONENT(PlayerCastleVisuals)
  public:
    static inline Ref<PlayerCastleVisuals> Instance;

    Ref<Object> DefensePosPlayer;
    Ref<Object> GatePosPlayer;

    void Start() override { Instance = this; }

    template <class R>
    void Describe(R& r) {
        r("DefensePosPlayer", DefensePosPlayer);
        r("GatePosPlayer", GatePosPlayer);
    }
};

class EnemyCastleVisuals : public Component {
    SF_COMPONENT(EnemyCastleVisuals)
  public:
    static inline Ref<EnemyCastleVisuals> Instance;

    Ref<Object> DefensePosOpponent;

    void Start() override { Instance = this; }

    template <class R>
    void Describe(R& r) {
        r("DefensePosOpponent", DefensePosOpponent);
    }
};

}  // namespace sf
