#pragma once
// The privacy consent of a scene. Until the player accepts the start policy, reporting is
// restricted (analytics off, both ad services in their most restrictive settings) and the ad
// objects stay inactive; once accepted, they are switched on 1 s after each scene start.
// Every scene start begins opted out of tracking; the privacy window's toggle opts in for the
// rest of the scene. The withdrawal (the "2021" fields) deletes the consent and restarts the
// battle scene at the start-policy screen.
#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/toggle.h"

namespace sf {

class PrivacyPolicy : public Component {
    SF_COMPONENT(PrivacyPolicy)
  public:
    static inline Ref<PrivacyPolicy> Instance;

    Ref<Object> _mainText;
    Ref<Object> _policyLinks;
    Ref<Object> _UI;                 // the privacy window
    Ref<Object> _UIBanner;           // optional
    Ref<Object> _startPolicy;        // the start-policy screen; optional
    Ref<Object> _startPolicyArrowA;  // optional: shown while the agree toggle is off
    Ref<Object> _startPolicyArrowB;  // optional: shown while it is on
    Ref<Toggle> _startPolicyToggle;
    Ref<Button> _acceptStartPolicyButton;  // optional
    Ref<Toggle> _optOutToggle;             // optional
    Ref<CanvasGroup> _acceptStartPolicyButtonCanvasGroup;
    Ref<Object> _interstitialIntegrationGO;
    Ref<Object> _chartboostGO;
    Ref<Object> _optOutDialog2021;
    Ref<Object> _buttonOpenOptOutDialog2021;
    Ref<Object> _fadeOptOut2021;
    Ref<Object> _textGoodbye2021;

    // The stored flags (0 when absent).
    static int AgreedStartPolicy();
    static void SetAgreedStartPolicy(int v);
    static int AgreedPolicy();
    static void SetAgreedPolicy(int v);
    static int OptOut();
    static void SetOptOut(int v);

    void Awake() override;
    void Start() override;

    void OnClickAcceptStartPolicy();
    void UpdateStartPolicyUI();
    void OnButtonOptOutQuit();
    void OnToggleTrackingOptOut();
    void ActivatePolicyGUI();
    void ClosePolicyGUI();
    void ClosePolicyBannerGUI();
    void OnButtonOptOut2021();
    void CloseOptOut2021();
    void OptOut2021Final();
    void AgreePolicy();
    void AgreePolicyReset();
    void ResumeReporting();
    void EnableGOs();
    void ShowTextGoodbye();
    void ReloadLevel();
    bool IsUIActive() const;
    bool IsPolicyActive() const;

    void OnButtonLinks();
    void ButtonGooglePrivacyPolicy();
    void ButtonChartboostPrivacyPolicy();
    void ButtonVunglePrivacyPolicy();
    void ButtonApplovinPrivacyPolicy();
    void ButtonFlurryPrivacyPolicy();
    void ButtonEngineAdsPrivacyPolicy();

    static void DisableAnalytics();
    static void EnableAnalytics();

    template <class R>
    void Describe(R& r) {
        r("_mainText", _mainText);
        r("_policyLinks", _policyLinks);
        r("_UI", _UI);
        r("_UIBanner", _UIBanner);
        r("_startPolicy", _startPolicy);
        r("_startPolicyArrowA", _startPolicyArrowA);
        r("_startPolicyArrowB", _startPolicyArrowB);
        r("_startPolicyToggle", _startPolicyToggle);
        r("_acceptStartPolicyButton", _acceptStartPolicyButton);
        r("_optOutToggle", _optOutToggle);
        r("_acceptStartPolicyButtonCanvasGroup", _acceptStartPolicyButtonCanvasGroup);
        r("_interstitialIntegrationGO", _interstitialIntegrationGO);
        r("_chartboostGO", _chartboostGO);
        r("_optOutDialog2021", _optOutDialog2021);
        r("_buttonOpenOptOutDialog2021", _buttonOpenOptOutDialog2021);
        r("_fadeOptOut2021", _fadeOptOut2021);
        r("_textGoodbye2021", _textGoodbye2021);
        r.Method("OnClickAcceptStartPolicy", &PrivacyPolicy::OnClickAcceptStartPolicy);
        r.Method("UpdateStartPolicyUI", &PrivacyPolicy::UpdateStartPolicyUI);
        r.Method("OnButtonOptOutQuit", &PrivacyPolicy::OnButtonOptOutQuit);
        r.Method("OnToggleTrackingOptOut", &PrivacyPolicy::OnToggleTrackingOptOut);
        r.Method("ActivatePolicyGUI", &PrivacyPolicy::ActivatePolicyGUI);
        r.Method("ClosePolicyGUI", &PrivacyPolicy::ClosePolicyGUI);
        r.Method("ClosePolicyBannerGUI", &PrivacyPolicy::ClosePolicyBannerGUI);
        r.Method("OnButtonOptOut2021", &PrivacyPolicy::OnButtonOptOut2021);
        r.Method("CloseOptOut2021", &PrivacyPolicy::CloseOptOut2021);
        r.Method("OptOut2021Final", &PrivacyPolicy::OptOut2021Final);
        r.Method("AgreePolicy", &PrivacyPolicy::AgreePolicy);
        r.Method("AgreePolicyReset", &PrivacyPolicy::AgreePolicyReset);
        r.Method("ResumeReporting", &PrivacyPolicy::ResumeReporting);
        r.Method("EnableGOs", &PrivacyPolicy::EnableGOs);
        r.Method("ShowTextGoodbye", &PrivacyPolicy::ShowTextGoodbye);
        r.Method("ReloadLevel", &PrivacyPolicy::ReloadLevel);
        r.Method("OnButtonLinks", &PrivacyPolicy::OnButtonLinks);
        r.Method("ButtonGooglePrivacyPolicy", &PrivacyPolicy::ButtonGooglePrivacyPolicy);
        r.Method("ButtonChartboostPrivacyPolicy", &PrivacyPolicy::ButtonChartboostPrivacyPolicy);
        r.Method("ButtonVunglePrivacyPolicy", &PrivacyPolicy::ButtonVunglePrivacyPolicy);
        r.Method("ButtonApplovinPrivacyPolicy", &PrivacyPolicy::ButtonApplovinPrivacyPolicy);
        r.Method("ButtonFlurryPrivacyPolicy", &PrivacyPolicy::ButtonFlurryPrivacyPolicy);
        r.Method("ButtonEngineAdsPrivacyPolicy", &PrivacyPolicy::ButtonEngineAdsPrivacyPolicy);
    }

  private:
    void ActivateStartPolicy();
    void DisableAllReporting();
    void RefreshToggleTracking();
    void SetTracking(bool doTrack);
    bool AdObjectsActive() const;
    static void OpenPage(const char* which);  // an entry of the privacy pages settings
};

// The withdrawal's fade: from clear to covering the screen in one second.
class FadeOutPrivacy : public Component {
    SF_COMPONENT(FadeOutPrivacy)
  public:
    Ref<CanvasGroup> _canvasGroup;
    void OnEnable() override;
    void Update() override;
    template <class R>
    void Describe(R& r) {
        r("_canvasGroup", _canvasGroup);
    }
};

}  // namespace sf
