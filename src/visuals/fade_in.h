#pragma once
// Brings its branch of the interface in from transparent when it is shown (through the
// object's canvas group), over `_duration` seconds of game time.
#include "platform/core/component.h"

namespace sf {

class FadeIn : public Component {
    SF_COMPONENT(FadeIn)
  public:
    // Set by templates.
    float _duration = 1.0f;

    void OnEnable() override;
    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_duration", _duration, 1.0f);
    }

  private:
    void Apply();

    // State at run time.
    float shown_ = 0.0f;
};

}  // namespace sf
