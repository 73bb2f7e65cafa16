#pragma once
// Moves its object at a constant velocity along its own axes (drifting cameras).
#include "platform/core/component.h"

namespace sf {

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
