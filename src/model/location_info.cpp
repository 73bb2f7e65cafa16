/*
 * Keeps one location's fixed battle settings and records its progress in the preference store
 * under keys built from its unique name. Completion is looked up on each call, so objects with the
 * same name share one result.
 */
#include "model/location_info.h"

#include "platform/core/prefs.h"
#include "services/analytics_integration.h"

namespace sf {

LocationInfo::LocationInfo(std::string uniquePrefsName, int32_t backgroundIndex,
                           int32_t playerCastleIndex, int32_t opponentCastleIndex,
                           int32_t starsToUnlock, std::string missionText,
                           int32_t playerAvailableUnitTypes, int32_t playerStartGold,
                           bool showUnitActionsDarkBackground, int32_t opponentStartGold)
    : _backgroundIndex(backgroundIndex),
      _playerCastleIndex(playerCastleIndex),
      _opponentCastleIndex(opponentCastleIndex),
      _starsToUnlock(starsToUnlock),
      _uniquePrefsName(std::move(uniquePrefsName)),
      _missionText(std::move(missionText)),
      _playerAvailableUnitTypes(playerAvailableUnitTypes),
      _playerStartGold(playerStartGold),
      _showUnitActionsDarkBackground(showUnitActionsDarkBackground),
      _opponentStartGold(opponentStartGold) {}

bool LocationInfo::IsCompleted() const {
    return PlayerPrefs::GetInt(_uniquePrefsName + COMPLETE, 0) == 1;
}

// Const because only the store changes, not the object.
void LocationInfo::SetIsCompleted(bool completed) const {
    PlayerPrefs::SetInt(_uniquePrefsName + COMPLETE, completed ? 1 : 0);
}

// Sends the completion event once per stored name: the mark written afterwards stops later calls.
// It has its own key, so setting completion back to false does not cause a second event.
void LocationInfo::OnLogLevelComplete() const {
    const std::string key = LOG_COMPLETE + _uniquePrefsName;
    if (PlayerPrefs::GetInt(key, 0) == 1) return;
    AnalyticsIntegration::LogEvent("Completed " + _uniquePrefsName);
    PlayerPrefs::SetInt(key, 1);
}

}  // namespace sf
