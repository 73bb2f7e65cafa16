/*
 * Fills a zone's card from LocationMissionRegistry: ShowZone reads the lock state, lets Init swap
 * the buttons for the locked panel, and writes the name and stars, adding the unlock lines only
 * for a locked zone.
 */
#include "ui/map_zone_ui.h"

#include <fmt/format.h>

#include "model/location_mission_registry.h"
#include "ui/star_text.h"

namespace sf {

SF_REGISTER(MapZoneUI);

void MapZoneUI::Init(bool isLocked) {
    if (Object* b = _buttons.get()) b->SetActive(!isLocked);
    if (Object* p = _lockedPanel.get()) p->SetActive(isLocked);
}

void MapZoneUI::ShowZone() {
    using Reg = LocationMissionRegistry;
    const int z = _zoneIndex;
    const bool locked = Reg::IsZoneLocked(z);
    Init(locked);
    if (Text* t = _zoneName.get()) t->text = Reg::ZoneNames.at(static_cast<size_t>(z));
    if (Text* t = _stars.get())
        t->text = fmt::format("{} {} / {}", kStar, Reg::GetStarsCount(z), Reg::GetStarsMax(z));
    if (!locked) return;
    // A locked zone needs an index of at least 1, since the zone before it supplies the stars.
    // With 5 needed and 3 won there, the last line reads "3 / 5".
    const int before = z - 1;
    const int needed = Reg::GetNeededStarsToUnlockZone(z);
    const std::string lines[] = {fmt::format("Win {} {} in", needed, kStar),
                                 Reg::ZoneNames.at(static_cast<size_t>(before)), "to open it",
                                 fmt::format("{} / {}", Reg::GetStarsCount(before), needed)};
    for (size_t i = 0; i < _lockedLines.size() && i < std::size(lines); ++i)
        if (Text* t = _lockedLines[i].get()) t->text = lines[i];
}

}  // namespace sf
