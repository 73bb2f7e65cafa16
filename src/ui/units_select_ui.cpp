/*
 * Sorts the bar's buttons into open and locked once, at start, from the player's level at that
 * moment; a level gained later does not change them until a bar starts again.
 */
#include "ui/units_select_ui.h"

#include "model/game_model.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "ui/button_select_character.h"

namespace sf {

SF_REGISTER(UnitsSelectUI);

void UnitsSelectUI::Start() {
    Instance = this;
    const int32_t level = GameModel::Level();
    for (size_t i = 0; i < _unitsButtons.size(); ++i) {
        Object* b = _unitsButtons[i].get();
        if (!b) continue;
        // A slot beyond the end of _unitUnlockLevel counts as open. A slot set to 3 is locked at
        // level 2 and open at level 3.
        const bool locked = i < _unitUnlockLevel.size() && level < _unitUnlockLevel[i];
        if (!locked) {
            b->SetActive(true);
            continue;
        }
        // A locked slot keeps the active state it had. Its clicks are cut by dropping the
        // listeners, so one added after this point would still fire.
        if (Button* button = b->GetComponent<Button>()) button->onClick.RemoveAllListeners();
        if (Image* image = b->GetComponent<Image>()) {
            image->sprite = _lockedSprite;
            image->color = {1.0f, 1.0f, 1.0f, 0.5f};
        }
        if (ButtonSelectCharacter* select = b->GetComponent<ButtonSelectCharacter>())
            select->DisablePrice();
    }
}

void UnitsSelectUI::DisableAllSelectUI() {
    for (auto& s : _unitsSelect)
        if (Object* o = s.get()) o->SetActive(false);
}

}  // namespace sf
