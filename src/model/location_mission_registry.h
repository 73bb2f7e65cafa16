#pragma once
// The campaign: 27 locations in four zones, and the rules that open them. A completed location
// is one star of its zone; stars open the later locations of the zone and, five at a time, the
// next zone. The map, the battle and the campaign simulator all ask these functions, so the
// lock rules live here and nowhere else.
#include <array>
#include <string>
#include <vector>

#include "model/location_info.h"

namespace sf {

class LocationMissionRegistry {
  public:
    static constexpr int kZoneCount = 4;
    static constexpr const char* ZONE_UNLOCKED_NOTIFICATION_SHOWED =
        "ZONE_UNLOCKED_NOTIFICATION_SHOWED";

    static inline std::vector<std::vector<LocationInfo>> LocationInfoList;
    static inline bool _inited = false;
    static inline std::array<std::string, kZoneCount> ZoneNames;
    static inline const std::array<int32_t, 5> _minStarsToUnlockNextZone = {0, 5, 5, 5, 5};
    // Shown on the map as the zone's goal; the star count itself is against GetStarsMax.
    static inline const std::array<int32_t, kZoneCount> MaxStarsInZone = {12, 30, 24, 30};

    // Builds the table once per process; later calls do nothing.
    static void Init();

    static const LocationInfo& GetLocationInfo(int zone, int location);
    static int32_t GetStarsCount(int zone);
    static int32_t GetStarsMax(int zone);
    static int32_t MinStarsToUnlockNextZone(int currentZoneIndex);
    static int32_t GetNeededStarsToUnlockZone(int zoneIndex);
    static bool IsZoneLocked(int zoneIndex);
    // Logs "IsZoneLocked <zone> = True|False" on every call.
    static bool GetIsLocationLocked(int zone, int location);

    static bool IsZoneUnlockedNotificationShowed(int zoneIndex);
    static void SetZoneUnlockedNotificationShowed(int zoneIndex);

    // The zone and index of a location named "Z_I" (its unique name); false when the table
    // has no such location. Built on Init.
    static bool FindLocation(const std::string& uniqueName, int& zone, int& location);

    // Hands a location to the castle battle: the record, its zone and index into the game
    // model, the enemy house picture, then OnPressMission. The stored formation level is
    // left alone. Does not load the battle scene; the caller does.
    static void ChooseLocation(int zone, int location);
    // The picture the battle shows on the enemy's house at a location.
    static std::string EnemyHousePicture(const LocationInfo& location);

    static void ResetStatics();  // a fresh process (tests)
};

}  // namespace sf
