/*
 * Checks the campaign table and the star rules that open it, using a real preference store.
 * Completing a location stores a 1 under a key made from its zone and index, a zone's stars are
 * the number of such locations, and the lock queries follow from those stars. Complete therefore
 * changes what Open reports without any further call. Choosing a location points GameModel at the
 * table's record and raises the press event.
 */
#include "model/location_mission_registry.h"

#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

#include "model/game_model.h"
#include "platform/analytics/analytics.h"
#include "platform/core/prefs.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

using Reg = LocationMissionRegistry;

// Starts each test without stars by opening an empty preference directory, then fills the table.
// The table itself is static and outlives a single test, so only the stored progress is fresh.
class LocationRegistryTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        dir_ = std::filesystem::temp_directory_path() /
               ("sf-campaign-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        PlayerPrefs::Open(dir_.string());
        Reg::Init();
    }
    void TearDown() override {
        PlayerPrefs::Close();
        std::filesystem::remove_all(dir_);
        GameTest::TearDown();
    }
    // Both ends are included: from 2 to 3 completes two locations, and a "to" below "from"
    // completes none.
    static void Complete(int zone, int from, int to) {
        for (int i = from; i <= to; ++i) Reg::GetLocationInfo(zone, i).SetIsCompleted(true);
    }
    // The open locations of a zone as their names, e.g. "0_0 0_1 0_2".
    static std::string Open(int zone) {
        // Walks the zone in index order, so the string also fixes the order of the names. A locked
        // zone gives an empty string, because its locations all count as locked.
        std::string out;
        for (int i = 0; i < Reg::GetStarsMax(zone); ++i)
            if (!Reg::GetIsLocationLocked(zone, i))
                out += (out.empty() ? "" : " ") + Reg::GetLocationInfo(zone, i).UniquePrefsName();
        return out;
    }
    std::filesystem::path dir_;
};

TEST_F(LocationRegistryTest, TheTableHoldsTwentySevenLocationsInOrder) {
    ASSERT_EQ(Reg::LocationInfoList.size(), 4u);
    const std::vector<int> sizes = {7, 7, 6, 7};
    int total = 0;
    for (int z = 0; z < 4; ++z) {
        EXPECT_EQ(Reg::GetStarsMax(z), sizes[z]);
        // The name is also the start of the preference key. A row moved within the table would tie
        // a player's saved progress to a different location.
        for (int i = 0; i < Reg::GetStarsMax(z); ++i, ++total)
            EXPECT_EQ(Reg::GetLocationInfo(z, i).UniquePrefsName(),
                      std::to_string(z) + "_" + std::to_string(i));
    }
    EXPECT_EQ(total, 27);
    EXPECT_EQ(Reg::ZoneNames[1], "The Levant");
    EXPECT_EQ(Reg::ZoneNames[3], "Hell");

    // Spot checks across the columns, including the one ten-argument row.
    const LocationInfo& first = Reg::GetLocationInfo(0, 0);
    EXPECT_EQ(first.MissionText(), "Destroy the Obrisal Dynasty");
    EXPECT_EQ(first.PlayerAvailableUnitTypes(), 2);
    EXPECT_EQ(first.PlayerStartGold(), 500);
    const LocationInfo& dark = Reg::GetLocationInfo(1, 5);
    EXPECT_EQ(dark.BackgroundIndex(), 29);
    EXPECT_EQ(dark.OpponentCastleIndex(), 12);
    EXPECT_TRUE(dark.ShowUnitActionsDarkBackground());
    EXPECT_EQ(dark.MissionText(), "The Situs Kingdom must be destroyed");
    EXPECT_EQ(Reg::GetLocationInfo(1, 0).PlayerCastleIndex(), 3);
    EXPECT_EQ(Reg::GetLocationInfo(3, 4).OpponentStartGold(), 400);
    EXPECT_EQ(Reg::GetLocationInfo(3, 4).MissionText(), "The Xeyeagary Kingdom must fall!");
    EXPECT_EQ(Reg::GetLocationInfo(3, 5).OpponentStartGold(), 100);

    // A second Init keeps the records where they are (the battle holds a pointer to one).
    const LocationInfo* before = &Reg::GetLocationInfo(2, 3);
    Reg::Init();
    EXPECT_EQ(&Reg::GetLocationInfo(2, 3), before);
}

// Each row: locations completed so far, then what is open in every zone.
TEST_F(LocationRegistryTest, StarsOpenLocationsAndZones) {
    // Rows build on each other: the stars of earlier rows stay, and each row adds only its own
    // range.
    struct Step {
        int zone, from, to;  // completed before the check (to < from: nothing more)
        std::vector<std::string> open;
        std::vector<bool> zoneLocked;
    };
    // In zone 0, one star opens 0_1 and 0_2, two open 0_3, four open the rest, and the fifth opens
    // zone 1. A newly opened zone begins with some locations open although it has no stars yet:
    // three in zone 1, one in zone 2, two in zone 3.
    const std::vector<Step> steps = {
        {0, 0, -1, {"0_0", "", "", ""}, {false, true, true, true}},
        {0, 0, 0, {"0_0 0_1 0_2", "", "", ""}, {false, true, true, true}},
        {0, 1, 1, {"0_0 0_1 0_2 0_3", "", "", ""}, {false, true, true, true}},
        {0, 2, 3, {"0_0 0_1 0_2 0_3 0_4 0_5 0_6", "", "", ""}, {false, true, true, true}},
        {0,
         4,
         4,
         {"0_0 0_1 0_2 0_3 0_4 0_5 0_6", "1_0 1_1 1_2", "", ""},
         {false, false, true, true}},
        {1,
         0,
         1,
         {"0_0 0_1 0_2 0_3 0_4 0_5 0_6", "1_0 1_1 1_2 1_3 1_4", "", ""},
         {false, false, true, true}},
        {1,
         2,
         4,
         {"0_0 0_1 0_2 0_3 0_4 0_5 0_6", "1_0 1_1 1_2 1_3 1_4 1_5 1_6", "2_0", ""},
         {false, false, false, true}},
        // Stars of an earlier zone never count towards a later one: zone 3 needs zone 2's.
        {0,
         5,
         6,
         {"0_0 0_1 0_2 0_3 0_4 0_5 0_6", "1_0 1_1 1_2 1_3 1_4 1_5 1_6", "2_0", ""},
         {false, false, false, true}},
        {2,
         0,
         4,
         {"0_0 0_1 0_2 0_3 0_4 0_5 0_6", "1_0 1_1 1_2 1_3 1_4 1_5 1_6", "2_0 2_1 2_2 2_3 2_4 2_5",
          "3_0 3_1"},
         {false, false, false, false}},
    };
    for (size_t s = 0; s < steps.size(); ++s) {
        // Completing comes before the checks, and all four zones are checked after each row, so a
        // star that opens something in the wrong zone is noticed too.
        Complete(steps[s].zone, steps[s].from, steps[s].to);
        for (int z = 0; z < 4; ++z) {
            EXPECT_EQ(Open(z), steps[s].open[z]) << "step " << s << " zone " << z;
            EXPECT_EQ(Reg::IsZoneLocked(z), steps[s].zoneLocked[z])
                << "step " << s << " zone " << z;
        }
    }
    // Zone 0 received its seven stars over several rows (1 + 1 + 2 + 1 + 2), and zone 2 its five
    // in the last one.
    EXPECT_EQ(Reg::GetStarsCount(0), 7);
    EXPECT_EQ(Reg::GetStarsCount(2), 5);
    EXPECT_EQ(Reg::GetNeededStarsToUnlockZone(3), 5);
    // Zone 0 holds seven stars, more than the five that opened zone 1, and the answer is 0, not a
    // negative number.
    EXPECT_EQ(Reg::MinStarsToUnlockNextZone(0), 0);
}

TEST_F(LocationRegistryTest, LockQueryLogsTheZoneState) {
    // Drops the lines logged during SetUp, so that indexes 0 and 1 below belong to the two
    // queries.
    log->lines.clear();
    EXPECT_TRUE(Reg::GetIsLocationLocked(2, 0));
    EXPECT_FALSE(Reg::GetIsLocationLocked(0, 0));
    // One location query logs exactly one line, and that line names the zone and its state, not
    // the location.
    ASSERT_EQ(log->lines.size(), 2u);
    EXPECT_EQ(log->lines[0].text, "IsZoneLocked 2 = True");
    EXPECT_EQ(log->lines[1].text, "IsZoneLocked 0 = False");
}

TEST_F(LocationRegistryTest, CompletionIsStoredUnderTheLocationsKeys) {
    const LocationInfo& loc = Reg::GetLocationInfo(1, 3);
    for (int stored : {1, 0, 2, -1}) {
        // Written with the literal key on purpose: changing how the key is built would lose the
        // progress already saved on a device.
        PlayerPrefs::SetInt("1_3COMPLETE", stored);
        EXPECT_EQ(loc.IsCompleted(), stored == 1) << stored;
    }
    loc.SetIsCompleted(true);
    loc.SetIsCompleted(true);  // a second win is still one star
    EXPECT_EQ(PlayerPrefs::GetInt("1_3COMPLETE"), 1);
    EXPECT_EQ(Reg::GetStarsCount(1), 1);

    // The first call sends the event and stores a marker; the second finds the marker and sends
    // nothing. Since the marker lies in the preferences, it lasts as long as the saved progress
    // does.
    loc.OnLogLevelComplete();
    loc.OnLogLevelComplete();
    EXPECT_EQ(Analytics::events, std::vector<std::string>{"Completed 1_3"});
    EXPECT_EQ(PlayerPrefs::GetInt("LOG_COMPLETE1_3"), 1);

    EXPECT_FALSE(Reg::IsZoneUnlockedNotificationShowed(2));
    Reg::SetZoneUnlockedNotificationShowed(2);
    EXPECT_EQ(PlayerPrefs::GetInt("ZONE_UNLOCKED_NOTIFICATION_SHOWED2"), 1);
    EXPECT_TRUE(Reg::IsZoneUnlockedNotificationShowed(2));
    // The flag is kept per zone, so marking zone 2 leaves zone 1 unmarked.
    EXPECT_FALSE(Reg::IsZoneUnlockedNotificationShowed(1));

    // Erasing the preferences returns everything to a fresh install.
    PlayerPrefs::DeleteAll();
    // No Init is called after the erase, so the count has to come from the preferences and not
    // from a remembered number.
    EXPECT_EQ(Reg::GetStarsCount(1), 0);
    EXPECT_FALSE(Reg::IsZoneUnlockedNotificationShowed(2));
}

TEST_F(LocationRegistryTest, ChoosingALocationKeepsTheFormationLevel) {
    GameModel::SetLevel(15);
    int pressed = 0;
    GameModel::OnPressMission.Subscribe([&] { ++pressed; });
    // Both start at -1, which is no valid zone or index, so a search that fails to fill them
    // cannot pass for a hit.
    int zone = -1, index = -1;
    ASSERT_TRUE(Reg::FindLocation("2_4", zone, index));
    Reg::ChooseLocation(zone, index);
    // GameModel holds the address of the table's own record, not a copy, which is why Init must
    // not move the records.
    EXPECT_EQ(GameModel::LocationInfo, &Reg::GetLocationInfo(2, 4));
    EXPECT_EQ(GameModel::CurrentZoneIndex, 2);
    EXPECT_EQ(GameModel::CurrentLocationIndex, 4);
    EXPECT_EQ(GameModel::EnemyHouseSprite, "Sprites/EnemyBanner2");
    EXPECT_EQ(pressed, 1);
    // The level set at the top must survive the choice; it belongs to the player and not to the
    // location.
    EXPECT_EQ(GameModel::Level(), 15);
    EXPECT_FALSE(GameModel::IsTutorialBattle());
    Reg::ChooseLocation(0, 0);
    EXPECT_TRUE(GameModel::IsTutorialBattle());

    // Zone 2 has six locations, so 2_6 is one past its end, and 4_0 is one past the last zone. The
    // others lack an index, a separator or both.
    for (const char* bad : {"2_6", "4_0", "0_", "", "00"})
        EXPECT_FALSE(Reg::FindLocation(bad, zone, index)) << bad;
}

}  // namespace
}  // namespace sf
