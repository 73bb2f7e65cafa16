#pragma once
// The privacy consent screens of a scene. For now only what the battle's tap handling reads:
// whether the privacy window or the start-policy screen is up. The consent flow itself (the
// stored agreement, the ad objects, the opt-out) comes later.
#include "platform/core/component.h"

namespace sf {

class PrivacyPolicy : public Component {
    SF_COMPONENT(PrivacyPolicy)
  public:
    static inline Ref<PrivacyPolicy> Instance;

    Ref<Object> _UI;           // the privacy window
    Ref<Object> _startPolicy;  // the start-policy screen; optional

    void Awake() override { Instance = this; }

    bool IsUIActive() const;
    bool IsPolicyActive() const;

    template <class R>
    void Describe(R& r) {
        r("_UI", _UI);
        r("_startPolicy", _startPolicy);
    }
};

}  // namespace sf
