/*
 * Answers the calls meant for two interstitial-ad services by writing each to that service's log
 * and keeping one ready flag per service. Caching an ad sets the flag when house ads are on, the
 * query reports it, and showing puts up a HouseAd and clears it. No call here checks that an
 * initialising call came first.
 */
#include "platform/ads/ad_service.h"

#include "platform/ads/house_ad.h"
#include "platform/core/log.h"

namespace sf {

void AdServiceLog::Record(const std::string& service, const std::string& call) {
    // Kept without the service name, since each SDK class has a log of its own.
    calls_.push_back(call);
    Log::Info(service + " " + call);
}

namespace {
// Secrets never reach the log: only their length says whether one was given.
std::string Redacted(const std::string& secret) {
    return "(" + std::to_string(secret.size()) + " characters)";
}
}  // namespace

void AppLovinSdk::InitializeSdk() {
    log_.Record("AppLovin", "InitializeSdk");
}
void AppLovinSdk::SetSdkKey(const std::string& key) {
    key_ = key;
    log_.Record("AppLovin", "SetSdkKey " + Redacted(key));
}
void AppLovinSdk::SetHasUserConsent(const std::string& c) {
    log_.Record("AppLovin", "SetHasUserConsent " + c);
}
void AppLovinSdk::SetIsAgeRestrictedUser(const std::string& r) {
    log_.Record("AppLovin", "SetIsAgeRestrictedUser " + r);
}
void AppLovinSdk::PreloadInterstitial(const std::string& zone) {
    log_.Record("AppLovin", "PreloadInterstitial" + (zone.empty() ? "" : " " + zone));
    // With house ads off the flag is left as it is, so a value set through SetInterstitialReady
    // stays in force.
    if (HouseAd::enabled) ready_ = true;
}
bool AppLovinSdk::HasPreloadedInterstitial(const std::string&) {
    log_.Record("AppLovin", std::string("HasPreloadedInterstitial ") + (ready_ ? "True" : "False"));
    return ready_;
}
void AppLovinSdk::ShowInterstitial() {
    log_.Record("AppLovin", "ShowInterstitial");
    if (ready_ && HouseAd::enabled) HouseAd::Show("AppLovin");
    // The ad is used up even when nothing appeared, because house ads are off or HouseAd::Show
    // returned null.
    ready_ = false;
}
void AppLovinSdk::Reset() {
    ready_ = false;
    key_.clear();
    log_.Clear();
}

void ChartboostSdk::RestrictDataCollection(bool r) {
    log_.Record("Chartboost", std::string("RestrictDataCollection ") + (r ? "True" : "False"));
}
void ChartboostSdk::SetPIDataUseConsent(DataUseConsent c) {
    log_.Record("Chartboost",
                std::string("SetPIDataUseConsent ") +
                    (c == DataUseConsent::NoBehavioral ? "NoBehavioral" : "Behavioral"));
}
void ChartboostSdk::CreateWithAppId(const std::string& appId, const std::string& sig) {
    created_ = true;
    log_.Record("Chartboost", "CreateWithAppId " + Redacted(appId) + " " + Redacted(sig));
}
void ChartboostSdk::CacheInterstitial(const std::string& loc) {
    log_.Record("Chartboost", "CacheInterstitial " + loc);
    // One flag serves every location: with house ads on, caching one location makes
    // HasInterstitial true for another as well.
    if (HouseAd::enabled) ready_ = true;
}
bool ChartboostSdk::HasInterstitial(const std::string& loc) {
    log_.Record("Chartboost", "HasInterstitial " + loc + (ready_ ? " True" : " False"));
    return ready_;
}
void ChartboostSdk::ShowInterstitial(const std::string& loc) {
    log_.Record("Chartboost", "ShowInterstitial " + loc);
    if (ready_ && HouseAd::enabled) HouseAd::Show("Chartboost");
    ready_ = false;
}
void ChartboostSdk::Reset() {
    ready_ = created_ = false;
    log_.Clear();
}

}  // namespace sf
