#pragma once
// One zone of the campaign map: its name, its stars against its locations, and either its
// location buttons or, while it is locked, the stars of the zone before it that open it.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace sf {

class MapZoneUI : public Component {
    SF_COMPONENT(MapZoneUI)
  public:
    Ref<Object> _canvas;   // the zone's card
    Ref<Object> _buttons;  // holds the zone's location buttons
    int32_t _zoneIndex = 0;
    Ref<Text> _zoneName;
    Ref<Text> _stars;
    Ref<Object> _lockedPanel;
    std::vector<Ref<Text>> _lockedLines;  // the lock line, one label per line

    // Shows the buttons exactly when the zone is open.
    void Init(bool isLocked);
    // Name, star count and lock line from the campaign registry.
    void ShowZone();

    template <class R>
    void Describe(R& r) {
        r("_canvas", _canvas);
        r("_buttons", _buttons);
        r("_zoneIndex", _zoneIndex);
        r("_zoneName", _zoneName);
        r("_stars", _stars);
        r("_lockedPanel", _lockedPanel);
        r("_lockedLines", _lockedLines);
    }
};

}  // namespace sf
