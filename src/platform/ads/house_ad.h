#pragma once
// Our own full-screen advertisement, what the two ad-service stand-ins show on the desktop:
// a picture of the game that covers everything, and a close button that comes after a few
// seconds of real time (the game goes on underneath; nothing is paused around an ad). It
// outlives scene loads, as an ad service's own screen would. House ads are off unless a
// frontend turns them on; then a pre-load makes an ad ready at once.
#include "platform/core/component.h"

namespace sf {

class HouseAd : public Component {
    SF_COMPONENT(HouseAd)
  public:
    static inline bool enabled = false;

    Ref<Object> _closeButton;
    float _closeDelay = 3.0f;  // seconds of real time

    // Creates the advertisement (template "Services/HouseAd"); `service` names who showed it.
    static HouseAd* Show(const std::string& service);
    static HouseAd* Showing();

    void Start() override;
    void Update() override;
    void Close();

    template <class R>
    void Describe(R& r) {
        r("_closeButton", _closeButton);
        r("_closeDelay", _closeDelay, 3.0f);
        r.Method("Close", &HouseAd::Close);
    }

  private:
    double shownAt_ = 0.0;
};

}  // namespace sf
