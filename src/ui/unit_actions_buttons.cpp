/*
 * Gives the attack and defence orders and shows which one is in force. A press plays the button
 * sound, passes the order to GameModel and then repaints both buttons from PlayerTactic, so the
 * display follows the model and not the press itself.
 */
#include "ui/unit_actions_buttons.h"

#include "model/game_model.h"
#include "model/location_info.h"
#include "sound/game_sounds.h"

namespace sf {

SF_REGISTER(UnitActionsButtons);

void UnitActionsButtons::Start() {
    // Null when no campaign location is set, as after the main menu's battle button; the dark
    // background is then hidden.
    const LocationInfo* loc = GameModel::LocationInfo;
    if (Object* bg = _showUnitActionsBackground.get())
        bg->SetActive(loc && loc->ShowUnitActionsDarkBackground());
    UpdateButtons();
}

void UnitActionsButtons::OnSelectAttack() {
    if (GameSounds* s = GameSounds::Instance.get()) s->PlayButtonSound();
    GameModel::OnPlayerSelectAttackInvoke();
    UpdateButtons();
}

void UnitActionsButtons::OnSelectDefense() {
    if (GameSounds* s = GameSounds::Instance.get()) s->PlayButtonSound();
    GameModel::OnPlayerSelectDefenseInvoke();
    UpdateButtons();
}

// Reads the tactic only when called, so a change made elsewhere shows at the next call. A tactic
// that is neither of the two leaves both buttons selectable.
void UnitActionsButtons::UpdateButtons() {
    SetButton(GameModel::PlayerTactic == TacticTypes::Attack, _imageAttack.get(),
              _buttonAttack.get(), _circleAttack.get());
    SetButton(GameModel::PlayerTactic == TacticTypes::Defend, _imageDefense.get(),
              _buttonDefnse.get(), _circleDefense.get());
}

// The order in force is ringed and does not react, so it cannot be given twice.
void UnitActionsButtons::SetButton(bool isSelected, Image* buttonImage, Button* buttonButton,
                                   Object* circleGO) {
    if (circleGO) circleGO->SetActive(isSelected);
    if (buttonImage) buttonImage->color = isSelected ? _colorSelected : _colorSelectable;
    if (buttonButton) buttonButton->interactable = !isSelected;
}

}  // namespace sf
