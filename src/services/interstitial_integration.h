#pragma once
// Interstitial ads after lost battles: both ad services start once per run under one of the
// two publisher accounts, each scene start pre-loads an ad, and every third request shows one.
// Its object is switched on by the consent logic only, so no service is touched before consent.
#include <string>

#include "platform/core/component.h"

namespace sf {

class InterstitialIntegration : public Component {
    SF_COMPONENT(InterstitialIntegration)
  public:
    static inline bool _inited = false;
    static inline int32_t _adCounter = 0;
    static inline std::string NAME;
    static inline std::string APPLOVIN_APP_ID;
    static inline std::string CHARTBOOST_APP_ID;
    static inline std::string CHARTBOOST_APP_SIGNATURE;

    void Start() override;

    static void ShowInterstial();
    static void ShowApplovinAds();
    static void ShowAdChartboost();
    void CacheInterstitialChartboost();
    void ShowInterstitialChartboost1();

    template <class R>
    void Describe(R& r) {
        r.Method("CacheInterstitialChartboost",
                 &InterstitialIntegration::CacheInterstitialChartboost);
        r.Method("ShowInterstitialChartboost1",
                 &InterstitialIntegration::ShowInterstitialChartboost1);
    }

    static void ResetStatics();  // a fresh run (tests)
};

}  // namespace sf
