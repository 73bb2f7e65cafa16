/*
 * Drives interstitial requests through the static ShowInterstial and checks, by log lines and by
 * the counter, which requests try to show an ad and which service supplies it. StartAds creates
 * the component and steps a frame so its start-up runs; this initialises once per run and preloads
 * each time. The counter, the account name and the initialised flag are static, so they outlive
 * any single component and a test may set them directly.
 */
#include "services/interstitial_integration.h"

#include "platform/ads/ad_service.h"
#include "platform/analytics/analytics.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

class InterstitialTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
    }
    void StartAds() {
        Object::Create("Ads")->AddComponent<InterstitialIntegration>();
        Step();
    }
};

TEST_F(InterstitialTest, EveryThirdRequestTriesToShow) {
    StartAds();
    AppLovinSdk::SetInterstitialReady(true);
    // Requests one and two only count. The third finds the counter at 2, tries to show and resets
    // it to 0, so the fourth leaves it at 1.
    const char* expected[] = {"ADS Don't display Interstitial", "ADS Don't display Interstitial",
                              "ADS ShowInterstialGameOverSurvival",
                              "ADS Don't display Interstitial"};
    for (const char* line : expected) {
        // Contains searches all lines kept so far, so old ones must go first.
        log->lines.clear();
        InterstitialIntegration::ShowInterstial();
        EXPECT_TRUE(log->Contains(line)) << line;
    }
    EXPECT_EQ(InterstitialIntegration::_adCounter, 1);
}

TEST_F(InterstitialTest, AppLovinFirstThenChartboostThenNothing) {
    struct Case {
        bool applovin, chartboost;
        const char* shown;  // nullptr: nothing shown
    };
    for (const Case& c : {Case{true, true, "Applovin ad!"}, Case{false, true, "ChartboostAndroid!"},
                          Case{false, false, nullptr}}) {
        // With the counter at 2 the next call is already the third request.
        InterstitialIntegration::_adCounter = 2;
        AppLovinSdk::SetInterstitialReady(c.applovin);
        ChartboostSdk::SetInterstitialReady(c.chartboost);
        log->lines.clear();
        InterstitialIntegration::ShowInterstial();
        EXPECT_EQ(log->Contains("ADS Show "), c.shown != nullptr);
        if (c.shown) {
            EXPECT_TRUE(log->Contains(c.shown));
        }
        // The count restarts even when neither service had an ad.
        EXPECT_EQ(InterstitialIntegration::_adCounter, 0);
    }
}

TEST_F(InterstitialTest, InitialisesOncePerRunButPreloadsAtEveryStart) {
    StartAds();
    EXPECT_TRUE(InterstitialIntegration::_inited);
    EXPECT_EQ(log->Count("ADS inited " + InterstitialIntegration::NAME), 1u);
    EXPECT_TRUE(Analytics::limitUserTracking);
    const std::string account = InterstitialIntegration::NAME;
    EXPECT_TRUE(account == "Kestrelbay GooglePlay" || account == "Corvanel GooglePlay");
    // A second component in the same run must keep the account and add no init line, while both
    // preload counts rise to 2.
    StartAds();
    EXPECT_EQ(log->Count("ADS inited " + account), 1u);
    EXPECT_EQ(InterstitialIntegration::NAME, account);
    EXPECT_EQ(log->Count("AppLovin PreloadInterstitial"), 2u);
    EXPECT_EQ(log->Count("Chartboost CacheInterstitial Default"), 2u);
}

TEST_F(InterstitialTest, EditorTouchesNoServiceAndCountsNothing) {
    Application::SetEditor(true);
    StartAds();
    InterstitialIntegration::ShowInterstial();
    EXPECT_FALSE(InterstitialIntegration::_inited);
    EXPECT_EQ(InterstitialIntegration::_adCounter, 0);
    EXPECT_TRUE(AppLovinSdk::log().calls().empty());
    EXPECT_TRUE(ChartboostSdk::log().calls().empty());
}

TEST_F(InterstitialTest, KeysNeverReachTheLog) {
    // A run of 86 equal letters is easy to find in the log, which may show only the length.
    InterstitialIntegration::APPLOVIN_APP_ID = std::string(86, 'k');
    AppLovinSdk::SetSdkKey(InterstitialIntegration::APPLOVIN_APP_ID);
    EXPECT_FALSE(log->Contains(std::string(86, 'k')));
    EXPECT_TRUE(log->Contains("SetSdkKey (86 characters)"));
}

}  // namespace
}  // namespace sf
