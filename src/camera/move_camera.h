#pragma once
// Tapping any collider hands the swipe camera over to another rig: the swipe then moves `_root`,
// and the main camera rides on it.
#include "camera/inertia.h"
#include "platform/physics/physics.h"

namespace sf {

class MoveCamera : public Component {
    SF_COMPONENT(MoveCamera)
  public:
    // Set by templates.
    Ref<Inertia> inertia;
    Ref<Object> _root;

    // State at run time.
    Ray lastRay;
    RaycastHit lastHit;

    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("inertia", inertia);
        r("_root", _root);
    }
};

}  // namespace sf
