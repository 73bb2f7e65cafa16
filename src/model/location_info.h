#pragma once
// One campaign location: the battle ground and castles it uses, the stars its zone needs before
// it opens, its mission line for the map, the unit kinds the player may train there, and its
// completion record in the preference store.
#include <cstdint>
#include <string>

namespace sf {

class LocationInfo {
  public:
    static constexpr const char* COMPLETE = "COMPLETE";
    static constexpr const char* LOG_COMPLETE = "LOG_COMPLETE";

    LocationInfo(std::string uniquePrefsName, int32_t backgroundIndex, int32_t playerCastleIndex,
                 int32_t opponentCastleIndex, int32_t starsToUnlock, std::string missionText,
                 int32_t playerAvailableUnitTypes, int32_t playerStartGold,
                 bool showUnitActionsDarkBackground, int32_t opponentStartGold = 100);

    int32_t BackgroundIndex() const { return _backgroundIndex; }
    int32_t PlayerCastleIndex() const { return _playerCastleIndex; }
    int32_t OpponentCastleIndex() const { return _opponentCastleIndex; }
    int32_t StarsToUnlock() const { return _starsToUnlock; }
    const std::string& UniquePrefsName() const { return _uniquePrefsName; }
    const std::string& MissionText() const { return _missionText; }
    int32_t PlayerAvailableUnitTypes() const { return _playerAvailableUnitTypes; }
    int32_t PlayerStartGold() const { return _playerStartGold; }
    bool ShowUnitActionsDarkBackground() const { return _showUnitActionsDarkBackground; }
    int32_t OpponentStartGold() const { return _opponentStartGold; }

    // Stored under the unique name followed by "COMPLETE"; only a stored 1 reads true. The
    // record itself does not change, so both work on a const location.
    bool IsCompleted() const;
    void SetIsCompleted(bool completed) const;
    // Reports the first completion to analytics ("Completed " + name) and remembers that it
    // did under "LOG_COMPLETE" + name; later calls do nothing.
    void OnLogLevelComplete() const;

  private:
    int32_t _backgroundIndex;
    int32_t _playerCastleIndex;
    int32_t _opponentCastleIndex;
    int32_t _starsToUnlock;
    std::string _uniquePrefsName;
    std::string _missionText;
    int32_t _playerAvailableUnitTypes;
    int32_t _playerStartGold;
    bool _showUnitActionsDarkBackground;
    int32_t _opponentStartGold;
};

}  // namespace sf
