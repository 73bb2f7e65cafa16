#pragma once
// Stand-ins for the two interstitial-ad SDKs. There is no ad network on the desktop: each
// call is logged (never with a key or signature) and remembered. With house ads on (the
// window), a pre-load makes an ad ready and showing it puts up our own advertisement (see
// house_ad.h); otherwise whoever runs the game (tests) decides readiness — none by default.
#include <string>
#include <vector>

namespace sf {

class AdServiceLog {
  public:
    void Record(const std::string& service, const std::string& call);
    const std::vector<std::string>& calls() const { return calls_; }
    void Clear() { calls_.clear(); }

  private:
    std::vector<std::string> calls_;
};

class AppLovinSdk {
  public:
    static void InitializeSdk();
    static void SetSdkKey(const std::string& key);
    static void SetHasUserConsent(const std::string& consent);
    static void SetIsAgeRestrictedUser(const std::string& restricted);
    static void PreloadInterstitial(const std::string& zone = "");
    static bool HasPreloadedInterstitial(const std::string& zone = "");
    static void ShowInterstitial();

    // The ready state the next queries report; a shown ad is used up.
    static void SetInterstitialReady(bool ready) { ready_ = ready; }
    static AdServiceLog& log() { return log_; }
    static void Reset();
    static const std::string& sdkKey() { return key_; }

  private:
    static inline bool ready_ = false;
    static inline std::string key_;
    static inline AdServiceLog log_;
};

enum class DataUseConsent { NoBehavioral, Behavioral };

class ChartboostSdk {
  public:
    static constexpr const char* kDefaultLocation = "Default";
    static void RestrictDataCollection(bool restrict);
    static void SetPIDataUseConsent(DataUseConsent consent);
    static void CreateWithAppId(const std::string& appId, const std::string& appSignature);
    static void CacheInterstitial(const std::string& location = kDefaultLocation);
    static bool HasInterstitial(const std::string& location = kDefaultLocation);
    static void ShowInterstitial(const std::string& location = kDefaultLocation);

    static void SetInterstitialReady(bool ready) { ready_ = ready; }
    static AdServiceLog& log() { return log_; }
    static void Reset();
    static bool created() { return created_; }

  private:
    static inline bool ready_ = false;
    static inline bool created_ = false;
    static inline AdServiceLog log_;
};

}  // namespace sf
