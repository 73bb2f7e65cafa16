/*
 * Fills the campaign map from LocationMissionRegistry and passes the player's choice back to it.
 * Start shows each zone, makes its location buttons from a template and adds up the stars; a press
 * then goes from MapLocationButton through CampaignMap::Instance to ChooseLocation, which loads
 * the battle scene. Newly opened zones are announced once, with the registry remembering which
 * were shown.
 */
#include "ui/campaign_map.h"

#include <fmt/format.h>

#include "model/location_mission_registry.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/rect_transform.h"
#include "services/notification_ui.h"
#include "ui/star_text.h"

namespace sf {

SF_REGISTER(MapLocationButton);
SF_REGISTER(CampaignMap);

using Reg = LocationMissionRegistry;

namespace {
const Color kStarGold{1.0f, 0.82f, 0.2f, 1.0f};
const Color kStarDim{0.45f, 0.38f, 0.28f, 0.8f};
const Color kLockedRed{0.75f, 0.3f, 0.25f, 1.0f};
}  // namespace

// Stores the zone and location for OnPress, then sets each part that exists. A locked button shows
// the stars it needs in red, cannot be pressed and is faded to 0.55.
void MapLocationButton::Show(int zone, int location, const LocationInfo& info, bool locked) {
    _zone = zone;
    _location = location;
    // The object's name is also the lookup key: FindLocationButton searches for zone and location
    // joined by an underscore, such as "0_0", so this name must keep that form.
    gameObject().SetName(info.UniquePrefsName());
    if (Text* t = _nameText.get()) t->text = info.UniquePrefsName();
    if (Text* t = _missionText.get()) t->text = info.MissionText();
    if (Text* t = _starText.get()) {
        if (locked) {
            t->text = fmt::format("{}{}", info.StarsToUnlock(), kStar);
            t->color = kLockedRed;
            t->fontSize = 20;
        } else {
            t->text = info.IsCompleted() ? kStar : kEmptyStar;
            t->color = info.IsCompleted() ? kStarGold : kStarDim;
        }
    }
    if (Object* lock = _lockIcon.get()) lock->SetActive(locked);
    if (auto* b = gameObject().GetComponent<Button>()) b->interactable = !locked;
    if (auto* g = gameObject().GetComponent<CanvasGroup>()) g->alpha = locked ? 0.55f : 1.0f;
}

void MapLocationButton::OnPress() {
    if (CampaignMap* map = CampaignMap::Instance.get()) map->ChooseLocation(_zone, _location);
}

void CampaignMap::Start() {
    Instance = this;
    Time::timeScale = 1.0f;  // the map may follow a battle that was left paused
    // Comes before the loop, which reads stars and locks from the registry.
    Reg::Init();
    int stars = 0, locations = 0;
    for (const Ref<MapZoneUI>& ref : _zones) {
        MapZoneUI* zone = ref.get();
        if (!zone) continue;
        zone->ShowZone();
        BuildButtons(*zone);
        stars += Reg::GetStarsCount(zone->_zoneIndex);
        // Each location is worth one star, so the star maximum also serves as the number of
        // locations.
        locations += Reg::GetStarsMax(zone->_zoneIndex);
    }
    if (Text* t = _totalStars.get()) t->text = fmt::format("{} {} / {}", kStar, stars, locations);
    // The arrow rides on the first mission's button, wherever the layout puts it.
    if (Object* arrow = _firstMissionArrow.get())
        if (Object* first = FindLocationButton(0, 0)) arrow->SetParent(first, false);
    Invoke(&CampaignMap::ShowZoneUnlockedNotice, 0.0f);
}

// Makes nothing when the zone has no holder or the map no template. The copies keep their local
// layout under the holder.
void CampaignMap::BuildButtons(MapZoneUI& zone) {
    Object* holder = zone._buttons.get();
    Object* proto = _locationButton.get();
    if (!holder || !proto) return;
    const int z = zone._zoneIndex;
    for (int i = 0; i < Reg::GetStarsMax(z); ++i) {
        Object* b = Instantiate(proto);
        b->SetParent(holder, false);
        // Buttons run downwards from the holder's origin: at a spacing of 64, the third one (i =
        // 2) sits at -128.
        if (auto* rt = b->GetComponent<RectTransform>())
            rt->SetAnchoredPosition({0.0f, -static_cast<float>(i) * _buttonSpacing});
        if (auto* lb = b->GetComponent<MapLocationButton>())
            lb->Show(z, i, Reg::GetLocationInfo(z, i), Reg::GetIsLocationLocked(z, i));
    }
}

// Searches by object name, so it finds a button only after BuildButtons has named it. The
// component check rejects another object that happens to bear the same name.
Object* CampaignMap::FindLocationButton(int zone, int location) {
    const std::string name = std::to_string(zone) + "_" + std::to_string(location);
    Object* b = Object::Find(name);
    return b && b->GetComponent<MapLocationButton>() ? b : nullptr;
}

void CampaignMap::ChooseLocation(int zone, int location) {
    // Asks the registry again rather than trusting the button's state, since this can be called
    // without a button.
    if (Reg::GetIsLocationLocked(zone, location)) return;
    Reg::ChooseLocation(zone, location);
    // With a campaign location in the game model the battle scene sets up a castle battle.
    SceneManager::LoadScene("Game");
}

void CampaignMap::OnButtonMenu() {
    SceneManager::LoadScene("MainMenu");
}

std::vector<int> CampaignMap::ZonesToAnnounce() {
    std::vector<int> zones;
    // Zone 0 is open from the first start; there is nothing to announce.
    for (int z = 1; z < Reg::kZoneCount; ++z)
        if (!Reg::IsZoneLocked(z) && !Reg::IsZoneUnlockedNotificationShowed(z)) zones.push_back(z);
    return zones;
}

// Gathers all new zones into one window. Each is marked as shown while the text is built, so a
// later visit to the map does not announce it again.
void CampaignMap::ShowZoneUnlockedNotice() {
    const std::vector<int> zones = ZonesToAnnounce();
    if (zones.empty()) return;
    std::string names;
    for (int z : zones) {
        Reg::SetZoneUnlockedNotificationShowed(z);
        if (!names.empty()) names += " and ";
        names += Reg::ZoneNames.at(static_cast<size_t>(z));
    }
    // Two zones read "A and B are open.", a single one "A is open."
    const char* verb = zones.size() > 1 ? " are open." : " is open.";
    NotificationIntegration::ShowNotification("Zone unlocked",
                                              "New lands to conquer!\n" + names + verb, "OK");
}

}  // namespace sf
