/*
 * Turns stored consent flags into the state of analytics, the ad services and the policy screens.
 * Awake switches analytics off before Start reads the start-policy flag; Start then either
 * schedules the ad objects or puts up the start-policy screen, and resets the tracking choice. A
 * toggle click stores the opt-out flag, and RefreshToggleTracking carries the stored value to both
 * the toggle and the services. Screen references may be unset, so they are switched through
 * helpers that skip an empty one. A second small component fades a canvas group in each time it is
 * enabled.
 */
#include "services/privacy_policy.h"

#include <exception>

#include "platform/ads/ad_service.h"
#include "platform/analytics/analytics.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "services/services_settings.h"

namespace sf {

SF_REGISTER(PrivacyPolicy);
SF_REGISTER(FadeOutPrivacy);

namespace {

void SetShown(const Ref<Object>& o, bool shown) {
    if (Object* p = o.get()) p->SetActive(shown);
}

// An unset reference counts as not shown. Only the object's own flag is read, so this can be true
// while an inactive parent hides it.
bool Shown(const Ref<Object>& o) {
    const Object* p = o.get();
    return p && p->activeSelf();
}

bool InPrivacyScene() {
    return SceneManager::GetActiveScene().name == "Privacy";
}

// One guarded stage of restricting reporting: a failing service costs only its own stage.
template <class F>
void Guarded(const char* line, F&& stage) {
    // Only exceptions derived from std::exception stop here; another thrown type would leave the
    // caller and skip its later stages.
    try {
        stage();
    } catch (const std::exception&) {
        Log::Warning(line);
    }
}

}  // namespace

int PrivacyPolicy::AgreedStartPolicy() {
    return PlayerPrefs::GetInt("AGREED_START_POLICY", 0);
}
void PrivacyPolicy::SetAgreedStartPolicy(int v) {
    PlayerPrefs::SetInt("AGREED_START_POLICY", v);
}
int PrivacyPolicy::AgreedPolicy() {
    return PlayerPrefs::GetInt("AGREED_POLICY", 0);
}
void PrivacyPolicy::SetAgreedPolicy(int v) {
    PlayerPrefs::SetInt("AGREED_POLICY", v);
}
int PrivacyPolicy::OptOut() {
    return PlayerPrefs::GetInt("OPT_OUT_TOGGLE", 0);
}
void PrivacyPolicy::SetOptOut(int v) {
    PlayerPrefs::SetInt("OPT_OUT_TOGGLE", v);
}

void PrivacyPolicy::DisableAnalytics() {
    Analytics::initializeOnStartup = false;
    Analytics::enabled = false;
    Analytics::performanceReportingEnabled = false;
    Analytics::limitUserTracking = true;
    Analytics::deviceStatsEnabled = false;
}

// Tracking stays limited even here. SetTracking(true) is what lifts the limit, so both callers in
// this class follow up with RefreshToggleTracking to reapply the stored choice.
void PrivacyPolicy::EnableAnalytics() {
    Analytics::initializeOnStartup = true;
    Analytics::enabled = true;
    Analytics::performanceReportingEnabled = false;  // crash reports stay off either way
    Analytics::limitUserTracking = true;
    Analytics::deviceStatsEnabled = true;
}

void PrivacyPolicy::Awake() {
    DisableAnalytics();
}

void PrivacyPolicy::Start() {
    Instance = this;
    // Hidden first, so that only the branch without an agreement brings the screen back.
    SetShown(_startPolicy, false);
    if (AgreedStartPolicy() != 0) {
        if (InPrivacyScene())
            SceneManager::LoadScene("MainMenu");
        else
            Invoke(&PrivacyPolicy::EnableGOs, 1.0f);
    } else {
        ActivateStartPolicy();
    }
    SetShown(_UI, false);
    SetShown(_mainText, true);
    SetShown(_policyLinks, false);
    SetShown(_optOutDialog2021, false);
    SetShown(_fadeOptOut2021, false);
    SetShown(_textGoodbye2021, false);
    // Every scene starts opted out of tracking, whatever the toggle held before.
    SetOptOut(1);
    SetTracking(false);
    RefreshToggleTracking();
}

void PrivacyPolicy::ActivateStartPolicy() {
    DisableAllReporting();
    SetShown(_startPolicy, true);
    UpdateStartPolicyUI();
}

// Both objects must be active before any Chartboost call is made; DisableAllReporting and
// SetTracking skip those calls otherwise.
bool PrivacyPolicy::AdObjectsActive() const {
    return Shown(_interstitialIntegrationGO) && Shown(_chartboostGO);
}

void PrivacyPolicy::DisableAllReporting() {
    Guarded("PR - A", [] { DisableAnalytics(); });
    // An early return leaves only this stage, so the AppLovin stage still runs while the ad
    // objects are inactive.
    Guarded("PR - B", [this] {
        if (!AdObjectsActive()) return;
        ChartboostSdk::RestrictDataCollection(true);
        ChartboostSdk::SetPIDataUseConsent(DataUseConsent::NoBehavioral);
    });
    Guarded("PR - C", [] {
        AppLovinSdk::SetHasUserConsent("false");
        AppLovinSdk::SetIsAgeRestrictedUser("true");
    });
}

void PrivacyPolicy::UpdateStartPolicyUI() {
    const Toggle* toggle = _startPolicyToggle.get();
    // A missing toggle reads as off, which keeps the accept button disabled and dimmed to 0.3.
    const bool on = toggle && toggle->isOn();
    SetShown(_startPolicyArrowA, !on);
    SetShown(_startPolicyArrowB, on);
    if (Button* accept = _acceptStartPolicyButton.get()) accept->interactable = on;
    if (CanvasGroup* group = _acceptStartPolicyButtonCanvasGroup.get())
        group->alpha = on ? 1.0f : 0.3f;
}

void PrivacyPolicy::OnClickAcceptStartPolicy() {
    SetAgreedStartPolicy(1);
    Invoke(&PrivacyPolicy::EnableGOs, 1.0f);
    // Must come before the refresh: it sets limitUserTracking to true, which would overwrite a
    // choice already applied.
    EnableAnalytics();
    RefreshToggleTracking();
    if (InPrivacyScene()) SceneManager::LoadScene("MainMenu");
    SetShown(_startPolicy, false);
}

void PrivacyPolicy::EnableGOs() {
    SetShown(_interstitialIntegrationGO, true);
    SetShown(_chartboostGO, true);
    // With no parent, the object no longer depends on the one it was placed under being active.
    if (Object* cb = _chartboostGO.get()) cb->SetParent(nullptr);
}

void PrivacyPolicy::OnButtonOptOutQuit() {
    Application::Quit();
}

void PrivacyPolicy::OnToggleTrackingOptOut() {
    const Toggle* toggle = _optOutToggle.get();
    SetOptOut(toggle && toggle->isOn() ? 1 : 0);
    RefreshToggleTracking();
}

// Applies the stored flag, where 0 means tracking is allowed and any other value means opted out.
// The toggle is set without notification so that showing the state does not fire its change
// handler and store the flag again.
void PrivacyPolicy::RefreshToggleTracking() {
    Toggle* toggle = _optOutToggle.get();
    if (OptOut() == 0) {
        if (toggle) toggle->SetIsOnWithoutNotify(false);
        SetTracking(true);
    } else {
        SetTracking(false);
        if (toggle) toggle->SetIsOnWithoutNotify(true);
    }
}

void PrivacyPolicy::SetTracking(bool doTrack) {
    // In the editor nothing is changed, neither the analytics limit nor the Chartboost settings.
    if (Application::isEditor()) return;
    Analytics::limitUserTracking = !doTrack;
    if (!AdObjectsActive()) return;
    // Opting in still reports no behavioural consent to Chartboost.
    if (doTrack)
        ChartboostSdk::SetPIDataUseConsent(DataUseConsent::NoBehavioral);
    else
        ChartboostSdk::RestrictDataCollection(true);
}

void PrivacyPolicy::ActivatePolicyGUI() {
    SetShown(_fadeOptOut2021, false);
    Log::Info("AgreedStartPolicy = " + std::to_string(AgreedStartPolicy()));
    // Withdrawing is offered only when the stored flag is exactly 1, the value the accept button
    // writes.
    SetShown(_buttonOpenOptOutDialog2021, AgreedStartPolicy() == 1);
    gameObject().SetActive(true);
    SetShown(_UI, true);
    SetShown(_mainText, true);
    SetShown(_policyLinks, false);
    SetShown(_UIBanner, false);
}

void PrivacyPolicy::ClosePolicyGUI() {
    SetShown(_UI, false);
    if (_UIBanner) SetShown(_UIBanner, true);
}

void PrivacyPolicy::ClosePolicyBannerGUI() {
    SetShown(_UIBanner, false);
}

void PrivacyPolicy::OnButtonOptOut2021() {
    SetShown(_optOutDialog2021, true);
}

void PrivacyPolicy::CloseOptOut2021() {
    SetShown(_optOutDialog2021, false);
}

// Clears both agreements at once, then plays the ending: the goodbye text appears at 1.5 s and the
// scene reloads at 1.6 s. The reloaded scene's Start finds the start-policy flag at 0 and shows
// that screen again.
void PrivacyPolicy::OptOut2021Final() {
    SetAgreedStartPolicy(0);
    SetAgreedPolicy(0);
    SetShown(_fadeOptOut2021, true);
    // The window may have been opened from a paused game; the calls below wait on game time.
    Time::timeScale = 1.0f;
    Invoke(&PrivacyPolicy::ShowTextGoodbye, 1.5f);
    Invoke(&PrivacyPolicy::ReloadLevel, 1.6f);
}

void PrivacyPolicy::ShowTextGoodbye() {
    SetShown(_textGoodbye2021, true);
}

void PrivacyPolicy::ReloadLevel() {
    SceneManager::LoadScene("Game");
}

void PrivacyPolicy::AgreePolicy() {
    SetAgreedPolicy(1);
    SceneManager::LoadScene("Game");
}

void PrivacyPolicy::AgreePolicyReset() {
    SetAgreedPolicy(0);
}

void PrivacyPolicy::ResumeReporting() {
    EnableAnalytics();
    RefreshToggleTracking();
}

bool PrivacyPolicy::IsUIActive() const {
    return Shown(_UI);
}

bool PrivacyPolicy::IsPolicyActive() const {
    return IsUIActive() || Shown(_startPolicy);
}

// Maps a name to a field of the settings through a member pointer. "maker" matches none of the
// tests and relies on the initial value, as would an unknown name; "vungle" ends at pages.vungle.
// An empty address logs a warning and opens nothing.
void PrivacyPolicy::OpenPage(const char* which) {
    const PrivacyPages pages = ServicesSettings::Load().privacyPages;
    const std::string PrivacyPages::*field = &PrivacyPages::maker;
    const std::string name = which;
    if (name == "google") field = &PrivacyPages::google;
    if (name == "chartboost") field = &PrivacyPages::chartboost;
    if (name == "vungle") field = &PrivacyPages::vungle;
    if (name == "applovin") field = &PrivacyPages::applovin;
    if (name == "flurry") field = &PrivacyPages::flurry;
    if (name == "engineAds") field = &PrivacyPages::engineAds;
    const std::string& url = pages.*field;
    if (url.empty()) {
        Log::Warning(std::string("PR - no address is set for the privacy page '") + which + "'");
        return;
    }
    Application::OpenURL(url);
}

void PrivacyPolicy::OnButtonLinks() {
    OpenPage("maker");
}
void PrivacyPolicy::ButtonGooglePrivacyPolicy() {
    OpenPage("google");
}
void PrivacyPolicy::ButtonChartboostPrivacyPolicy() {
    OpenPage("chartboost");
}
void PrivacyPolicy::ButtonVunglePrivacyPolicy() {
    OpenPage("vungle");
}
void PrivacyPolicy::ButtonApplovinPrivacyPolicy() {
    OpenPage("applovin");
}
void PrivacyPolicy::ButtonFlurryPrivacyPolicy() {
    OpenPage("flurry");
}
void PrivacyPolicy::ButtonEngineAdsPrivacyPolicy() {
    OpenPage("engineAds");
}

void FadeOutPrivacy::OnEnable() {
    // Each enabling restarts the fade from clear, so a reused object does not begin already
    // opaque.
    if (CanvasGroup* g = _canvasGroup.get()) g->alpha = 0.0f;
}

void FadeOutPrivacy::Update() {
    // Adds elapsed seconds directly, so half a second of frames gives an alpha of about 0.5.
    if (CanvasGroup* g = _canvasGroup.get()) g->alpha += Time::deltaTime;
}

}  // namespace sf
