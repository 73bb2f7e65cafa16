#pragma once
// Tapping any collider hands the swipe camera over to another rig: the swipe then moves `_root`,
// and the main camera rides on it.
#include "camera/inertia.h"
#include "platform/physics/physics.h"

namespace sf {

class MoveCamera : public Component {
    SF_COMPONENT(MoveCamera)
  public:
    Ref<Inertia> inertia;
    Ref<Object> _root;
    Ray lastRay;
    RaycastHit lastHit;

    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("inertia", inertia);
        r("_root", _root);
    }
};

// Moves its object at a constant velocity along its own axes (drifting cameras).
class CameraControl : public Component {
    SF_COMPONENT(CameraControl)
  public:
    float cameraMoveSpeed_x = 0.0f;
    float cameraMoveSpeed_y = 0.0f;
    float cameraMoveSpeed_z = 0.0f;
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("cameraMoveSpeed_x", cameraMoveSpeed_x);
        r("cameraMoveSpeed_y", cameraMoveSpeed_y);
        r("cameraMoveSpeed_z", cameraMoveSpeed_z);
    }
};

}  // namespace sf
