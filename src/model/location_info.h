#pragma once
// One campaign location as the battle reads it. Only what the battle interface needs is here
// for now; the campaign table and the rest of the record come with the campaign map.
#include <cstdint>

namespace sf {

struct LocationInfo {
    int32_t _playerAvailableUnitTypes = 0;
    bool _showUnitActionsDarkBackground = false;

    int32_t PlayerAvailableUnitTypes() const { return _playerAvailableUnitTypes; }
    bool ShowUnitActionsDarkBackground() const { return _showUnitActionsDarkBackground; }
};

}  // namespace sf
