/*
 * Sets up two ad services under one randomly drawn account and shows an interstitial on every
 * third request. The first Start outside the editor draws the account, copies its keys into the
 * statics and creates the services; later ones only load ads. ShowInterstial counts requests and
 * picks whichever service has an ad ready. The state is static, so it outlives the component and
 * the scene it sits in.
 */
#include "services/interstitial_integration.h"

#include "platform/ads/ad_service.h"
#include "platform/analytics/analytics.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "services/ad_accounts.h"

namespace sf {

SF_REGISTER(InterstitialIntegration);

void InterstitialIntegration::Start() {
    if (Application::isEditor()) return;
    if (!_inited) {
        AppLovinSdk::InitializeSdk();
        const AdAccounts accounts = AdAccounts::Load();
        // One draw decides the account for the whole run: 0.25 takes the partner, 0.8 the maker.
        // The label and keys all come from this one account and are never mixed.
        const AdAccount& a = Random::Range(0.0f, 1.0f) <= 0.3f ? accounts.partner : accounts.maker;
        NAME = a.label;
        APPLOVIN_APP_ID = a.applovinSdkKey;
        CHARTBOOST_APP_ID = a.chartboostAppId;
        CHARTBOOST_APP_SIGNATURE = a.chartboostAppSignature;
        // Consent switches go in before either service is created, whatever the player chose.
        Analytics::limitUserTracking = true;
        ChartboostSdk::RestrictDataCollection(true);
        ChartboostSdk::SetPIDataUseConsent(DataUseConsent::NoBehavioral);
        AppLovinSdk::SetHasUserConsent("false");
        AppLovinSdk::SetIsAgeRestrictedUser("true");
        ChartboostSdk::CreateWithAppId(CHARTBOOST_APP_ID, CHARTBOOST_APP_SIGNATURE);
        _inited = true;
        AppLovinSdk::InitializeSdk();
        AppLovinSdk::SetSdkKey(APPLOVIN_APP_ID);
        Log::Info("ADS inited " + NAME);
    }
    ChartboostSdk::CacheInterstitial();
    AppLovinSdk::PreloadInterstitial();
}

void InterstitialIntegration::ShowInterstial() {
    if (Application::isEditor()) return;
    // From 0, the first two requests raise the counter to 1 and 2 and return; the third reaches 3
    // and goes on.
    if (++_adCounter < 3) {
        Log::Info("ADS Don't display Interstitial");
        return;
    }
    // Reset before looking for an ad, so a third request that finds none ready is spent as well.
    _adCounter = 0;
    Log::Info("ADS ShowInterstialGameOverSurvival");
    const bool chartboost = ChartboostSdk::HasInterstitial();
    Log::Info(std::string("ADS hasCachedChartboost = ") + (chartboost ? "True" : "False"));
    const bool applovin = AppLovinSdk::HasPreloadedInterstitial();
    Log::Info(std::string("ADS hasCachedApplovin = ") + (applovin ? "True" : "False"));
    // AppLovin goes first when both have an ad; with neither, nothing is shown.
    if (applovin)
        ShowApplovinAds();
    else if (chartboost)
        ShowAdChartboost();
}

void InterstitialIntegration::ShowApplovinAds() {
    Log::Info("ADS Show " + NAME + " Applovin ad!");
    if (!Application::isEditor()) AppLovinSdk::ShowInterstitial();
    // Asks for the next ad at once, without waiting for another scene start.
    AppLovinSdk::PreloadInterstitial();
}

void InterstitialIntegration::ShowAdChartboost() {
    Log::Info("ADS Show " + NAME + " ChartboostAndroid!");
    if (!Application::isEditor()) ChartboostSdk::ShowInterstitial();
}

void InterstitialIntegration::CacheInterstitialChartboost() {
    ChartboostSdk::CacheInterstitial();
}
void InterstitialIntegration::ShowInterstitialChartboost1() {
    ShowAdChartboost();
}

void InterstitialIntegration::ResetStatics() {
    // With this cleared, the next Start draws an account and sets up the services again.
    _inited = false;
    _adCounter = 0;
    NAME.clear();
    APPLOVIN_APP_ID.clear();
    CHARTBOOST_APP_ID.clear();
    CHARTBOOST_APP_SIGNATURE.clear();
}

}  // namespace sf
