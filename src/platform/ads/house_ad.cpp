/*
 * Puts up one advertisement at a time from a template and keeps a reference to it. Start hides the
 * close button, Update brings it back after the delay, and Close destroys the object.
 */
#include "platform/ads/house_ad.h"

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

namespace sf {

SF_REGISTER(HouseAd);

namespace {
Ref<HouseAd>& Current() {
    static Ref<HouseAd> current;
    return current;
}
}  // namespace

HouseAd* HouseAd::Show(const std::string& service) {
    if (HouseAd* open = Current().get()) return open;  // one at a time
    Object* proto = Resources::Load("Services/HouseAd");
    if (!proto) return nullptr;
    Object* ad = Instantiate(proto);
    DontDestroyOnLoad(ad);
    HouseAd* h = ad->GetComponent<HouseAd>();
    if (!h) {
        Log::Error("Services/HouseAd has no HouseAd component");
        Destroy(ad);
        return nullptr;
    }
    Current() = h;
    Log::Info("house ad shown for " + service);
    return h;
}

HouseAd* HouseAd::Showing() {
    HouseAd* h = Current().get();
    return h && !h->isDestroyed() ? h : nullptr;
}

void HouseAd::Start() {
    // Unscaled time runs on even while the game's time scale is 0. With a delay of 3, an ad
    // started at 10.0 shows its button from 13.0 on.
    shownAt_ = Time::unscaledTime;
    if (Object* b = _closeButton.get()) b->SetActive(false);
}

void HouseAd::Update() {
    Object* b = _closeButton.get();
    if (b && !b->activeSelf() && Time::unscaledTime - shownAt_ >= _closeDelay) b->SetActive(true);
}

void HouseAd::Close() {
    Log::Info("house ad closed");
    Destroy(&gameObject());
}

}  // namespace sf
