/*
 * Fills a unit button's texts once at start, finding the button's own slot in the bar above it to
 * learn the level that opens it.
 */
#include "ui/unit_button_labels.h"

#include "model/game_model.h"
#include "platform/ui/text.h"
#include "ui/units_select_ui.h"

namespace sf {

SF_REGISTER(UnitButtonLabels);

void UnitButtonLabels::Start() {
    if (Text* name = _nameText.get()) name->text = _title;
    Text* unlock = _unlockText.get();
    if (!unlock) return;
    // Stays 0 when no bar or slot matches, or the slot has no level entry; such a button then
    // shows no lock text at level 0 or above.
    int opensAt = 0;
    if (const UnitsSelectUI* bar = gameObject().GetComponentInParent<UnitsSelectUI>())
        for (size_t i = 0; i < bar->_unitsButtons.size() && i < bar->_unitUnlockLevel.size(); ++i)
            if (bar->_unitsButtons[i].get() == &gameObject()) opensAt = bar->_unitUnlockLevel[i];
    // With opensAt 5, level 4 shows "LEVEL 5" and level 5 hides the text.
    const bool locked = GameModel::Level() < opensAt;
    unlock->text = locked ? "LEVEL " + std::to_string(opensAt) : "";
    unlock->gameObject().SetActive(locked);
}

}  // namespace sf
