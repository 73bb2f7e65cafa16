#pragma once
// The campaign map: every zone with its locations as buttons, the zone-unlocked notice, the
// first-mission arrow, and the hand-over of a chosen location to the castle battle.
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "ui/map_zone_ui.h"

namespace sf {

class LocationInfo;

// One location's button, made by the map from its button template.
class MapLocationButton : public Component {
    SF_COMPONENT(MapLocationButton)
  public:
    int32_t _zone = 0;
    int32_t _location = 0;
    Ref<Text> _nameText;
    Ref<Text> _missionText;
    Ref<Text> _starText;
    Ref<Object> _lockIcon;

    // Fills the button for a location: open or greyed with the stars it needs.
    void Show(int zone, int location, const LocationInfo& info, bool locked);
    void OnPress();

    template <class R>
    void Describe(R& r) {
        r("_zone", _zone);
        r("_location", _location);
        r("_nameText", _nameText);
        r("_missionText", _missionText);
        r("_starText", _starText);
        r("_lockIcon", _lockIcon);
        r.Method("OnPress", &MapLocationButton::OnPress);
    }
};

class CampaignMap : public Component {
    SF_COMPONENT(CampaignMap)
  public:
    static inline Ref<CampaignMap> Instance;

    std::vector<Ref<MapZoneUI>> _zones;
    Ref<Object> _locationButton;  // template of one location button
    float _buttonSpacing = 64.0f;
    Ref<Object> _firstMissionArrow;
    Ref<Text> _totalStars;

    void Start() override;

    // Starts the castle battle at a location; a locked one is refused.
    void ChooseLocation(int zone, int location);
    void OnButtonMenu();
    // Delayed by a frame so the scene's notification window has started.
    void ShowZoneUnlockedNotice();

    // Zones opened since the notice was last shown for them, in zone order.
    static std::vector<int> ZonesToAnnounce();
    // The button of a location on the map, or nullptr.
    static Object* FindLocationButton(int zone, int location);

    template <class R>
    void Describe(R& r) {
        r("_zones", _zones);
        r("_locationButton", _locationButton);
        r("_buttonSpacing", _buttonSpacing, 64.0f);
        r("_firstMissionArrow", _firstMissionArrow);
        r("_totalStars", _totalStars);
        r.Method("OnButtonMenu", &CampaignMap::OnButtonMenu);
        r.Method("ShowZoneUnlockedNotice", &CampaignMap::ShowZoneUnlockedNotice);
    }

  private:
    void BuildButtons(MapZoneUI& zone);
};

}  // namespace sf
