#pragma once
// One part of a castle (a wall, a tower, the gate, the keep) with its own lives. A part whose
// lives run out leaves its debris and an explosion and removes itself; breaking the part
// flagged for it on the opponent's castle wins the battle.
#include "platform/core/component.h"

namespace sf {

class Castle : public Component {
    SF_COMPONENT(Castle)
  public:
    float lives = 0.0f;
    float size = 0.0f;          // radius of the part: an attacker is at the wall within it
    Ref<Object> fracture;       // debris template, may be empty
    bool _victoryOnDestroy = false;

    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("lives", lives);
        r("size", size);
        r("fracture", fracture);
        r("_victoryOnDestroy", _victoryOnDestroy);
    }

  private:
    void Break();
};

}  // namespace sf
