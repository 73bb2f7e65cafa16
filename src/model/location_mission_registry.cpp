/*
 * Keeps the campaign table and answers from it which zones and locations are open. Init has to run
 * before a lookup by index: until then the table is empty and the checked at() calls throw
 * std::out_of_range, as they do for a bad index afterwards. Stars are counted anew from the
 * completion records at each question, so a new completion shows in the next lock answer.
 * ChooseLocation hands the game model a pointer into the table, which ResetStatics withdraws
 * before it clears the table.
 */
#include "model/location_mission_registry.h"

#include "model/game_model.h"
#include "platform/core/log.h"
#include "platform/core/prefs.h"

namespace sf {
namespace {

using L = LocationInfo;

// After the name come background, player castle, opponent castle, stars needed, mission text, the
// player's unit kinds and starting gold, and the dark background flag. The stars needed never
// exceed the row's index, so an unfinished zone always has an open location left: one completion
// opens 0_1 and 0_2, two open 0_3 as well. The name is part of the preference keys, so renaming a
// row loses its saved completion.
std::vector<LocationInfo> Zone0() {
    return {
        L("0_0", 0, 0, 0, 0, "Destroy the Obrisal Dynasty", 2, 500, false),
        L("0_1", 1, 0, 1, 1, "The Ukhousian Dynasty must fall", 3, 200, false),
        L("0_2", 2, 1, 2, 1, "Obliterate the Hosha Kingdom", 3, 200, false),
        L("0_3", 3, 1, 3, 2, "Burn down the Oqaris Kingdom", 4, 200, false),
        L("0_4", 4, 2, 4, 3, "Vanquish the Midour Dynasty", 4, 200, false),
        L("0_5", 5, 2, 5, 4, "Destroy the Yiddearian Kingdom", 5, 200, false),
        L("0_6", 6, 1, 6, 4, "Capture the Chaiyurus Dynasty", 5, 200, false),
    };
}

// Three rows need no stars, so the zone starts with a choice of three.
std::vector<LocationInfo> Zone1() {
    return {
        L("1_0", 20, 3, 9, 0, "Defeat the Gaiyura Kingdom", 6, 300, false),
        L("1_1", 21, 4, 10, 0, "Obliterate the Daequca Dynasty", 6, 300, false),
        L("1_2", 22, 4, 11, 0, "The Elakrumor Kingdom must fall", 6, 300, false),
        L("1_3", 15, 0, 15, 2, "Vanquish the Pheadora Dynasty", 6, 300, true),
        L("1_4", 18, 0, 13, 2, "Defeat the Godel Kingdom", 7, 300, true),
        L("1_5", 29, 0, 12, 3, "The Situs Kingdom must be destroyed", 7, 300, true),
        L("1_6", 28, 0, 14, 4, "Destroy the Chaeris Empire", 7, 300, true),
    };
}

// With six rows, the five stars that open zone 3 leave one location to spare.
std::vector<LocationInfo> Zone2() {
    return {
        L("2_0", 24, 0, 24, 0, "Destroy the Ledel Dynasty", 10, 100, false),
        L("2_1", 25, 0, 25, 1, "Invade the Naemore Kingdom", 10, 100, false),
        L("2_2", 30, 0, 26, 2, "Capture the Auprodour Empire", 10, 100, false),
        L("2_3", 31, 0, 27, 3, "Destroy the Phira Empire", 10, 100, false),
        L("2_4", 32, 0, 28, 3, "The Crousinao Empire must fall", 10, 100, false),
        L("2_5", 33, 0, 29, 4, "Obliterate the Aslopotish Empire", 10, 100, false),
    };
}

// 3_4 alone passes the opponent's starting gold, 400; the other rows take the default of 100.
std::vector<LocationInfo> Zone3() {
    return {
        L("3_0", 35, 0, 17, 0, "Destroy the Ivagary Kingdom", 8, 200, false),
        L("3_1", 36, 0, 18, 0, "The Doubbicuria Kingdom must fall", 8, 200, false),
        L("3_2", 37, 0, 19, 1, "The Qaesrisal Dynasty must end", 8, 200, false),
        L("3_3", 38, 0, 20, 2, "Destroy the Uvrusidel Kingdom", 8, 200, false),
        L("3_4", 39, 0, 30, 3, "The Xeyeagary Kingdom must fall!", 9, 200, false, 400),
        L("3_5", 40, 0, 22, 4, "Obliterate the Ekraiccoburg Empire", 9, 200, false),
        L("3_6", 41, 0, 23, 4, "Vanquish the Okathen Kingdom", 9, 200, false),
    };
}

std::string NoticeKey(int zoneIndex) {
    return LocationMissionRegistry::ZONE_UNLOCKED_NOTIFICATION_SHOWED + std::to_string(zoneIndex);
}

}  // namespace

void LocationMissionRegistry::Init() {
    if (_inited) return;
    ZoneNames = {"Northumbria", "The Levant", "Alpha Centauri", "Hell"};
    LocationInfoList = {};
    LocationInfoList.reserve(kZoneCount);
    // The position in the list is the zone index, so the order must match ZoneNames and the first
    // number of the unique names.
    LocationInfoList.push_back(Zone0());
    LocationInfoList.push_back(Zone1());
    LocationInfoList.push_back(Zone2());
    LocationInfoList.push_back(Zone3());
    _inited = true;
}

const LocationInfo& LocationMissionRegistry::GetLocationInfo(int zone, int location) {
    return LocationInfoList.at(static_cast<size_t>(zone)).at(static_cast<size_t>(location));
}

int32_t LocationMissionRegistry::GetStarsCount(int zone) {
    int32_t stars = 0;
    for (const LocationInfo& l : LocationInfoList.at(static_cast<size_t>(zone)))
        if (l.IsCompleted()) ++stars;
    return stars;
}

int32_t LocationMissionRegistry::GetStarsMax(int zone) {
    return static_cast<int32_t>(LocationInfoList.at(static_cast<size_t>(zone)).size());
}

int32_t LocationMissionRegistry::MinStarsToUnlockNextZone(int currentZoneIndex) {
    return _minStarsToUnlockNextZone.at(static_cast<size_t>(currentZoneIndex));
}

int32_t LocationMissionRegistry::GetNeededStarsToUnlockZone(int zoneIndex) {
    return MinStarsToUnlockNextZone(zoneIndex);
}

// The stars come from the zone before, but the minimum is looked up under the zone being opened:
// zone 1 stays locked at 4 stars in zone 0 and opens at 5.
bool LocationMissionRegistry::IsZoneLocked(int zoneIndex) {
    if (zoneIndex <= 0) return false;
    return GetStarsCount(zoneIndex - 1) < MinStarsToUnlockNextZone(zoneIndex);
}

bool LocationMissionRegistry::GetIsLocationLocked(int zone, int location) {
    const bool zoneLocked = IsZoneLocked(zone);
    Log::Infof("IsZoneLocked {} = {}", zone, zoneLocked ? "True" : "False");
    if (zoneLocked) return true;
    // Only stars of the same zone count here: 0_3 needs 2, so it is locked with one completion in
    // zone 0.
    return GetStarsCount(zone) < GetLocationInfo(zone, location).StarsToUnlock();
}

bool LocationMissionRegistry::IsZoneUnlockedNotificationShowed(int zoneIndex) {
    return PlayerPrefs::GetInt(NoticeKey(zoneIndex), 0) == 1;
}

void LocationMissionRegistry::SetZoneUnlockedNotificationShowed(int zoneIndex) {
    PlayerPrefs::SetInt(NoticeKey(zoneIndex), 1);
}

bool LocationMissionRegistry::FindLocation(const std::string& uniqueName, int& zone,
                                           int& location) {
    for (size_t z = 0; z < LocationInfoList.size(); ++z)
        for (size_t i = 0; i < LocationInfoList[z].size(); ++i)
            if (LocationInfoList[z][i].UniquePrefsName() == uniqueName) {
                zone = static_cast<int>(z);
                location = static_cast<int>(i);
                return true;
            }
    // zone and location keep the caller's values when nothing matches.
    return false;
}

void LocationMissionRegistry::ChooseLocation(int zone, int location) {
    const LocationInfo& chosen = GetLocationInfo(zone, location);
    // This points into LocationInfoList, so the table must not be rebuilt or resized while a
    // location is chosen.
    GameModel::LocationInfo = &chosen;
    GameModel::CurrentZoneIndex = zone;
    GameModel::CurrentLocationIndex = location;
    GameModel::EnemyHouseSprite = EnemyHousePicture(chosen);
    GameModel::OnPressMissionInvoke();
}

std::string LocationMissionRegistry::EnemyHousePicture(const LocationInfo& location) {
    int zone = 0, index = 0;
    if (!FindLocation(location.UniquePrefsName(), zone, index)) return {};
    return "Sprites/EnemyBanner" + std::to_string(zone);
}

void LocationMissionRegistry::ResetStatics() {
    // The addresses can only be compared while the elements still exist, so this runs before
    // clear().
    for (const auto& zone : LocationInfoList)
        for (const LocationInfo& l : zone)
            if (GameModel::LocationInfo == &l) GameModel::LocationInfo = nullptr;
    LocationInfoList.clear();
    _inited = false;
    ZoneNames = {};
}

}  // namespace sf
