#include "platform/ads/house_ad.h"

#include "platform/ads/ad_service.h"
#include "platform/ui/button.h"
#include "services/interstitial_integration.h"
#include "services/services_fixture.h"

namespace sf {
namespace {

class HouseAdTest : public test::ServicesTest {
  protected:
    void SetUp() override {
        ServicesTest::SetUp();
        HouseAd::enabled = true;
        SceneManager::Register(
            "Field", [] { Object::Create("Ads")->AddComponent<InterstitialIntegration>(); });
    }
    void TearDown() override {
        HouseAd::enabled = false;
        ServicesTest::TearDown();
    }
};

// The window's path: every third request puts our advertisement over everything, it outlives
// the scene reload that follows a defeat, and only its close button (after three seconds of
// real time) takes it away. The game is not paused around it.
TEST_F(HouseAdTest, TheThirdRequestShowsOurAdvertisementUntilThePlayerClosesIt) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Field"));
    Step();
    for (int i = 0; i < 2; ++i) InterstitialIntegration::ShowInterstial();
    EXPECT_EQ(HouseAd::Showing(), nullptr);
    InterstitialIntegration::ShowInterstial();
    HouseAd* ad = HouseAd::Showing();
    ASSERT_NE(ad, nullptr);
    EXPECT_TRUE(log->Contains("ADS Show "));
    EXPECT_TRUE(log->Contains("house ad shown for AppLovin"));

    ASSERT_TRUE(SceneManager::LoadSceneNow("Field"));  // the reload after a defeat
    Step();
    ad = HouseAd::Showing();
    ASSERT_NE(ad, nullptr) << "an ad's screen stays over the reloaded scene";
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(ad->_closeButton->activeSelf());
    StepSeconds(2.9f);
    EXPECT_FALSE(ad->_closeButton->activeSelf());
    StepSeconds(0.2f);
    ASSERT_TRUE(ad->_closeButton->activeSelf());
    ad->_closeButton->GetComponent<Button>()->Press();
    Step();
    EXPECT_EQ(HouseAd::Showing(), nullptr);

    // The reload pre-loaded again: Chartboost is the fallback when AppLovin has none.
    AppLovinSdk::SetInterstitialReady(false);
    for (int i = 0; i < 3; ++i) InterstitialIntegration::ShowInterstial();
    EXPECT_TRUE(log->Contains("house ad shown for Chartboost"));
}

TEST_F(HouseAdTest, WithoutHouseAdsAPreloadMakesNoAdReady) {
    HouseAd::enabled = false;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Field"));
    Step();
    for (int i = 0; i < 3; ++i) InterstitialIntegration::ShowInterstial();
    EXPECT_EQ(HouseAd::Showing(), nullptr);
    EXPECT_TRUE(log->Contains("ADS hasCachedApplovin = False"));
}

}  // namespace
}  // namespace sf
