// The whole way from lost battles to an advertisement, in the real battle scene as the window
// plays it: a new player accepts the consent, loses three battles, and the third defeat puts
// our own advertisement over the reloaded battle.
#include <unistd.h>

#include <filesystem>

#include "app/scenes.h"
#include "app/simulator/battle_runner.h"
#include "app/simulator/event_log.h"
#include "app/simulator/event_recorder.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/ads/ad_service.h"
#include "platform/ads/house_ad.h"
#include "platform/core/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_input.h"
#include "services/interstitial_integration.h"
#include "support/game_data_fixture.h"

namespace sf {
namespace {

class DefeatAdTest : public test::GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        UnitsRegistry::Init();
        HouseAd::enabled = true;
        EventSystem::SetPointerSource(&PointerStateFromInput);  // as a session sets it up
        RegisterScenes();
    }
    void TearDown() override {
        SceneManager::ClearLoadedListeners();
        HouseAd::enabled = false;
        GameDataTest::TearDown();
    }
};

TEST_F(DefeatAdTest, TheThirdLostBattleShowsOurAdvertisementOverTheReloadedBattle) {
    GameModel::SetLevel(22);
    EventLog events;
    EventRecorder recorder(events);
    BattleRunner runner(recorder, 1);
    SceneManager::AddLoadedListener([&](const Scene& s) {
        recorder.SceneLoaded(s.name);
        runner.SceneReloaded();
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    const BattleOptions alone{
        std::vector<Placement>{{UnitTypes::UnarmedKnight, "UnarmedKnight", 5, 0}}, 120.0};
    for (int battle = 1; battle <= 3; ++battle) {
        const BattleOutcome out = runner.Play(alone);
        ASSERT_EQ(out.json["result"], "defeat") << battle << out.json.dump();
        EXPECT_EQ(HouseAd::Showing() != nullptr, battle == 3) << battle;
    }
    EXPECT_EQ(PlayerPrefs::GetInt("AGREED_START_POLICY"), 1) << "the player accepted first";
    EXPECT_EQ(log->Count("ADS Don't display Interstitial"), 2u);
    EXPECT_TRUE(log->Contains("house ad shown for AppLovin"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Game");
}

}  // namespace
}  // namespace sf
