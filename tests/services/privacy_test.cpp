/*
 * Follows the player's consent through the privacy interface: the first question, the opt-out
 * toggle, the withdrawal and the pages of the ad partners. The answers live in PlayerPrefs and are
 * read when a scene starts, so most tests store a value, load a scene and step once before
 * looking. Ad objects are switched on about a second after that start if consent is stored. The
 * SDK logs show which service was told what, and when. The last tests cover the settings file that
 * overrides the page addresses.
 */
#include "services/privacy_policy.h"

#include <fmt/format.h>

#include "app/scenes.h"
#include "platform/core/prefs.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "services/services_fixture.h"
#include "services/services_settings.h"

namespace sf {
namespace {

// A scene with the privacy interface wired as the battle scene wires it, and nothing else.
constexpr const char* kConsentScene = R"({
  "name": "Consent Scene",
  "children": [
    {"name": "Ads", "active": false, "components": [{"type": "InterstitialIntegration"}]},
    {"name": "Ad Services", "children": [{"name": "Chartboost", "active": false}]},
    {"template": "Services/PrivacyUI",
     "components": [{"type": "PrivacyPolicy", "_interstitialIntegrationGO": {"ref": "Ads"},
                     "_chartboostGO": {"ref": "Ad Services/Chartboost"}}]}
  ]})";

// Loads small scenes in place of full ones, so a test sees just the privacy interface and the two
// ad objects it controls.
class PrivacyTest : public test::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        RegisterScenes();
        // Registered after RegisterScenes, so that these are the latest entries for their names.
        SceneManager::Register("MainMenu", [] { Object::Create("Menu"); });
        SceneManager::Register(
            "Battle", [] { Instantiate(Resources::LoadFromText(kConsentScene, "consent scene")); });
    }
    // Looks the component up anew because a scene load replaces it; a reference taken before a
    // load must not be used after it.
    PrivacyPolicy& Policy() {
        PrivacyPolicy* p = PrivacyPolicy::Instance.get();
        EXPECT_NE(p, nullptr);
        return *p;
    }
    // Requires the parents to be active too. A missing object counts as not shown.
    static bool Shown(const Ref<Object>& o) { return o && o->activeInHierarchy(); }
    std::string Scene() const { return SceneManager::GetActiveScene().name; }
};

TEST_F(PrivacyTest, FirstLaunchAsksForConsentAndAcceptingGoesOnToTheMainMenu) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Privacy"));
    Step();
    PrivacyPolicy& p = Policy();
    EXPECT_TRUE(Shown(p._startPolicy));
    EXPECT_TRUE(p.IsPolicyActive());
    EXPECT_FALSE(p.IsUIActive());
    // Before consent: analytics off and both ad services at their most restrictive.
    EXPECT_FALSE(Analytics::enabled);
    EXPECT_FALSE(Analytics::initializeOnStartup);
    EXPECT_TRUE(Analytics::limitUserTracking);
    EXPECT_TRUE(Called(AppLovinSdk::log(), "SetHasUserConsent false"));
    EXPECT_TRUE(Called(AppLovinSdk::log(), "SetIsAgeRestrictedUser true"));
    EXPECT_TRUE(ChartboostSdk::log().calls().empty()) << "its object is not active yet";

    // The accept button is dimmed and dead until the agree box is ticked.
    Button* accept = p._acceptStartPolicyButton.get();
    EXPECT_FALSE(accept->IsInteractable());
    EXPECT_FLOAT_EQ(p._acceptStartPolicyButtonCanvasGroup->alpha, 0.3f);
    EXPECT_TRUE(Shown(p._startPolicyArrowA));
    EXPECT_FALSE(Shown(p._startPolicyArrowB));
    // Pressed on purpose while it is dead: no consent may be stored and the scene must stay.
    accept->Press();
    Step();
    EXPECT_EQ(PlayerPrefs::GetInt("AGREED_START_POLICY"), 0);
    EXPECT_EQ(Scene(), "Privacy");

    p._startPolicyToggle->OnClick();
    EXPECT_TRUE(accept->IsInteractable());
    EXPECT_FLOAT_EQ(p._acceptStartPolicyButtonCanvasGroup->alpha, 1.0f);
    EXPECT_FALSE(Shown(p._startPolicyArrowA));
    EXPECT_TRUE(Shown(p._startPolicyArrowB));
    accept->Press();
    EXPECT_EQ(PlayerPrefs::GetInt("AGREED_START_POLICY"), 1);
    EXPECT_TRUE(Analytics::enabled);
    EXPECT_FALSE(Analytics::performanceReportingEnabled) << "crash reports stay off";
    // Accepting switches analytics on but does not report consent to AppLovin.
    EXPECT_FALSE(Called(AppLovinSdk::log(), "SetHasUserConsent true"));
    // The consent is stored during the press itself; the change of scene is seen only after a
    // step.
    Step();
    EXPECT_EQ(Scene(), "MainMenu");

    // A later launch into the consent scene goes straight on.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Privacy"));
    Step();
    EXPECT_EQ(Scene(), "MainMenu");
}

TEST_F(PrivacyTest, AdObjectsComeOnOneSecondAfterEachSceneStartOnlyOnceConsentIsStored) {
    // The 0 has to come first: the _inited flag checked below is static and is set once per run,
    // so after a round with consent it would already be true.
    for (const int agreed : {0, 1, 7}) {  // any non-zero value counts as accepted at start
        PlayerPrefs::SetInt("AGREED_START_POLICY", agreed);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Battle"));
        Step();
        PrivacyPolicy& p = Policy();
        // The checks lie at roughly 0.95 s and 1.05 s after the start, just either side of the
        // one-second delay.
        StepSeconds(0.95f);
        EXPECT_FALSE(p._interstitialIntegrationGO->activeSelf()) << agreed;
        StepSeconds(0.1f);
        EXPECT_EQ(p._interstitialIntegrationGO->activeSelf(), agreed != 0) << agreed;
        EXPECT_EQ(p._chartboostGO->activeSelf(), agreed != 0) << agreed;
        // The Chartboost object begins under "Ad Services" and is detached when it is switched on;
        // without consent it keeps its parent.
        EXPECT_EQ(p._chartboostGO->parent() == nullptr, agreed != 0) << "a top-level object";
        EXPECT_EQ(InterstitialIntegration::_inited, agreed != 0) << agreed;
        EXPECT_EQ(Shown(p._startPolicy), agreed == 0) << agreed;
    }
}

TEST_F(PrivacyTest, EverySceneStartsOptedOutAndTheToggleOnlyTouchesChartboostOnceItRuns) {
    PlayerPrefs::SetInt("AGREED_START_POLICY", 1);
    // Stored as opted in, so that the 1 read below can only come from the scene start.
    PlayerPrefs::SetInt("OPT_OUT_TOGGLE", 0);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Battle"));
    Step();
    PrivacyPolicy& p = Policy();
    Toggle* optOut = p._optOutToggle.get();
    EXPECT_EQ(PlayerPrefs::GetInt("OPT_OUT_TOGGLE"), 1);
    EXPECT_TRUE(optOut->isOn());
    EXPECT_TRUE(Analytics::limitUserTracking);

    p.ActivatePolicyGUI();
    optOut->OnClick();  // opt in, while the ad objects are still off
    EXPECT_EQ(PlayerPrefs::GetInt("OPT_OUT_TOGGLE"), 0);
    EXPECT_FALSE(Analytics::limitUserTracking);
    // The Chartboost object is still inactive, so the toggle changes the stored value and
    // analytics but makes no call to that service.
    EXPECT_TRUE(ChartboostSdk::log().calls().empty());

    StepSeconds(1.1f);  // the ad objects run now
    // Drops the calls made while the ad objects started. The whole list is compared next, so any
    // extra call would fail the test.
    ChartboostSdk::log().Clear();
    optOut->OnClick();  // opt out again
    EXPECT_TRUE(Analytics::limitUserTracking);
    EXPECT_EQ(ChartboostSdk::log().calls(),
              std::vector<std::string>{"RestrictDataCollection True"});
    ChartboostSdk::log().Clear();
    optOut->OnClick();  // and in: still no behavioural consent for Chartboost
    EXPECT_EQ(ChartboostSdk::log().calls(),
              std::vector<std::string>{"SetPIDataUseConsent NoBehavioral"});

    // The player had just opted in, so this load shows that the choice does not carry over to the
    // next scene start.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Battle"));
    Step();
    EXPECT_TRUE(Policy()._optOutToggle->isOn()) << "on again at the next scene start";
    EXPECT_EQ(PlayerPrefs::GetInt("OPT_OUT_TOGGLE"), 1);
}

// The banner and the window take turns: opening the window hides the banner and closing it brings
// the banner back. The button for withdrawing appears only if there is a consent to withdraw.
TEST_F(PrivacyTest, ThePrivacyWindowOffersTheWithdrawalOnlyAfterConsent) {
    for (const int agreed : {0, 1}) {
        PlayerPrefs::SetInt("AGREED_START_POLICY", agreed);
        ASSERT_TRUE(SceneManager::LoadSceneNow("Battle"));
        Step();
        PrivacyPolicy& p = Policy();
        EXPECT_TRUE(Shown(p._UIBanner));
        p.ActivatePolicyGUI();
        EXPECT_TRUE(p.IsUIActive());
        EXPECT_TRUE(p.IsPolicyActive());
        EXPECT_TRUE(Shown(p._mainText));
        EXPECT_FALSE(Shown(p._policyLinks));
        EXPECT_FALSE(Shown(p._UIBanner));
        EXPECT_EQ(Shown(p._buttonOpenOptOutDialog2021), agreed == 1);
        // The log is not cleared between rounds, but the number in the line differs, so each round
        // finds its own.
        EXPECT_TRUE(log->Contains("AgreedStartPolicy = " + std::to_string(agreed)));
        p.ClosePolicyGUI();
        EXPECT_FALSE(p.IsUIActive());
        EXPECT_TRUE(Shown(p._UIBanner));
    }
}

// Time runs from the final confirmation: half faded at 0.5 s, no goodbye text at 1.45 s, the text
// at 1.55 s and the new scene by 1.65 s. Both stored answers are cleared at once, before the fade,
// so the reloaded scene has to ask again.
TEST_F(PrivacyTest, WithdrawingFadesSaysGoodbyeAndRestartsTheBattleAtTheStartPolicy) {
    PlayerPrefs::SetInt("AGREED_START_POLICY", 1);
    PlayerPrefs::SetInt("AGREED_POLICY", 1);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    // Past the one-second delay, so the ad objects are running when consent is withdrawn.
    StepSeconds(1.1f);
    PrivacyPolicy& p = Policy();
    ASSERT_TRUE(p._interstitialIntegrationGO->activeSelf());
    Time::timeScale = 0.0f;  // opened from a paused battle
    p.ActivatePolicyGUI();
    p.OnButtonOptOut2021();
    EXPECT_TRUE(Shown(p._optOutDialog2021));
    p.OptOut2021Final();
    EXPECT_EQ(PlayerPrefs::GetInt("AGREED_START_POLICY"), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("AGREED_POLICY"), 0);
    EXPECT_TRUE(Shown(p._fadeOptOut2021));
    // Normal speed returns with the confirmation and does not wait for the reload.
    EXPECT_EQ(Time::timeScale, 1.0f);
    StepSeconds(0.5f);
    auto* fade = p._fadeOptOut2021->GetComponent<FadeOutPrivacy>();
    EXPECT_NEAR(fade->_canvasGroup->alpha, 0.5f, 0.05f);
    StepSeconds(0.95f);
    EXPECT_FALSE(Shown(p._textGoodbye2021));
    StepSeconds(0.1f);
    EXPECT_TRUE(Shown(p._textGoodbye2021));
    StepSeconds(0.1f);  // the reload at 1.6 s
    // The level clock stood far above this before, so a small value proves that the scene was
    // loaded again.
    EXPECT_LT(Time::timeSinceLevelLoad, 0.1);
    Step();
    PrivacyPolicy& again = Policy();
    // The scene that was active is loaded again, not the main menu or the consent scene.
    EXPECT_EQ(Scene(), "Game");
    EXPECT_TRUE(Shown(again._startPolicy));
    // Longer than the delay after which the ad objects would have come on.
    StepSeconds(1.5f);
    EXPECT_FALSE(again._interstitialIntegrationGO->activeSelf()) << "off until accepted again";
}

TEST_F(PrivacyTest, PageButtonsOpenTheAddressesOfTheSettingsAndTheDataFolderOverridesThem) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Battle"));
    Step();
    PrivacyPolicy& p = Policy();
    // The page buttons and BACK lie apart, so each can be pressed.
    p.ActivatePolicyGUI();
    Object* partners = Object::Find("Partners Button");
    ASSERT_NE(partners, nullptr);
    partners->GetComponent<Button>()->Press();
    Step();
    ASSERT_TRUE(Shown(p._policyLinks));
    std::vector<Object*> buttons;
    for (Button* b : p._policyLinks->GetComponentsInChildren<Button>())
        buttons.push_back(&b->gameObject());
    ASSERT_GE(buttons.size(), 8u);
    // Compares each pair once. Two rectangles overlap only if their ranges cross on both axes; the
    // strict comparison lets buttons touch, so 0 to 10 and 10 to 20 do not count as overlapping.
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const Rect a = ScreenRectOf(*buttons[i]), b = ScreenRectOf(*buttons[j]);
            EXPECT_FALSE(a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
                         b.yMin() < a.yMax())
                << buttons[i]->name() << " / " << buttons[j]->name();
        }
    p.ButtonGooglePrivacyPolicy();
    EXPECT_EQ(Application::lastOpenedURL(), "https://policies.google.com/privacy");
    // Written while the scene runs: the next press must already use it, without a reload. The file
    // is checked entry by entry, so the number given for flurry does not spoil the valid google
    // address.
    WriteFile("Services.json",
              R"({"privacyPages": {"google": "https://example.org/g", "flurry": 5}})");
    p.ButtonGooglePrivacyPolicy();
    EXPECT_EQ(Application::lastOpenedURL(), "https://example.org/g");
    p.ButtonFlurryPrivacyPolicy();  // a wrong type keeps the default
    EXPECT_EQ(Application::lastOpenedURL(), "https://developer.yahoo.com/flurry/end-user-opt-out/");
    EXPECT_TRUE(log->Contains("privacyPages.flurry has the wrong type"));
    p.ButtonEngineAdsPrivacyPolicy();  // no address in the settings: nothing opens
    // The address is still the one from the press before, which shows that nothing new was opened.
    EXPECT_EQ(Application::lastOpenedURL(), "https://developer.yahoo.com/flurry/end-user-opt-out/");
    EXPECT_TRUE(log->Contains("no address is set for the privacy page 'engineAds'"));
}

// The settings are read each time a service needs them: a broken override is told once, not on
// every read, and told again once it changes and is still broken.
TEST_F(PrivacyTest, ABrokenSettingsOverrideIsToldOncePerVersionOfTheFile) {
    const std::string file = dataDir + "/Services.json";
    // Read before any override is written, so this is the default that each broken file must leave
    // in force.
    const std::string listUrl = ServicesSettings::Load().moreAppsListUrl;
    struct Case {
        const char* text;
        std::string warning;
    };
    const Case cases[] = {
        {R"({"moreApps": )", "services settings " + file + " is not valid JSON and is ignored"},
        {R"([1, 2])", "services settings " + file + " is not a JSON object and is ignored"},
        {R"({"moreApps": {"listUrl": 5}})",
         fmt::format("services settings {}: moreApps.listUrl has the wrong type; the default is "
                     "kept",
                     file)},
        {R"({"moreApps": {"listUrl": 6}})",
         fmt::format("services settings {}: moreApps.listUrl has the wrong type; the default is "
                     "kept",
                     file)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The last two cases give the same warning, so only the increase counts: the fourth starts
        // at 1 and must end at 2.
        const size_t before = log->Count(c.warning);
        WriteFile("Services.json", c.text);
        // Three reads of one unchanged file may add a single warning between them.
        for (int i = 0; i < 3; ++i) {
            const ServicesSettings s = ServicesSettings::Load();
            EXPECT_EQ(s.moreAppsListUrl, listUrl);
        }
        EXPECT_EQ(log->Count(c.warning) - before, 1u);
    }
}

}  // namespace
}  // namespace sf
