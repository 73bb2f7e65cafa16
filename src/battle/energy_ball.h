#pragma once
// Energy balls: an emitter creates one every 2 s; each ball picks its target once, homes in on
// it and hurts it on arrival.
#include "platform/core/component.h"

namespace sf {

class EnergyBall : public Component {
    SF_COMPONENT(EnergyBall)
  public:
    // Set by templates.
    bool _isEnemy = false;  // true: it hunts player units

    // State at run time.
    float _timer = 0.0f;
    Ref<Object> currentTarget;

    template <class R>
    void Describe(R& r) {
        r("_isEnemy", _isEnemy);
        r.Method("SetIsEnemy", &EnergyBall::SetIsEnemy);
    }

    void SetIsEnemy() { _isEnemy = true; }
    bool IsEnemy() const { return _isEnemy; }

    // The target is chosen once, after whoever created the ball has set its side.
    void Start() override;
    void Update() override;

  private:
    void Hit(Object& target);
};

class ShootEnergyBall : public Component {
    SF_COMPONENT(ShootEnergyBall)
  public:
    float _timer = 0.0f;

    void Update() override;
};

}  // namespace sf
