#pragma once
// The frame-rate meter: the mean of time scale ÷ frame time over each window of
// `updateInterval` seconds, shared in `fps` (0 until a window completes or with no meter) and
// shown on the object's Text when it has one.
#include "platform/core/component.h"

namespace sf {

class Text;

class HUDFPS : public Component {
    SF_COMPONENT(HUDFPS)
  public:
    static inline float fps = 0.0f;

    float updateInterval = 0.5f;

    template <class R>
    void Describe(R& r) {
        r("updateInterval", updateInterval, 0.5f);
    }

    void Start() override;
    void Update() override;
    void OnDestroy() override { fps = 0.0f; }

  private:
    float accum_ = 0.0f;
    int frames_ = 0;
    float timeLeft_ = 0.0f;
};

}  // namespace sf
