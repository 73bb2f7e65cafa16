/*
 * Handles a press on a unit button by moving the selection frame to it and storing its index in
 * CharacterManager, which also supplies prices and build progress.
 */
#include "ui/button_select_character.h"

#include <string>

#include "battle/character_manager.h"
#include "platform/core/log.h"
#include "ui/units_select_ui.h"

namespace sf {

SF_REGISTER(ButtonSelectCharacter);
SF_REGISTER(CharacterBuildSliderProgress);

namespace {
// The button with this index keeps its frame at the start; the others hide theirs.
constexpr int32_t kPreselectedKind = 1;
}

void ButtonSelectCharacter::Start() {
    if (index != kPreselectedKind)
        if (Object* frame = _unitSelectSquare.get()) frame->SetActive(false);
    Invoke(&ButtonSelectCharacter::SetPrice, 0.01f);  // once the producer has started
}

void ButtonSelectCharacter::SetPrice() {
    CharacterManager* m = CharacterManager::Instance.get();
    if (Text* t = _priceText.get(); t && m) t->text = std::to_string(m->GetUnitPrice(index));
}

void ButtonSelectCharacter::OnPress() {
    Log::Info("index = " + std::to_string(index));
    // Has to come before this button's own frame is switched on, or it could switch that frame off
    // again.
    if (UnitsSelectUI* bar = UnitsSelectUI::Instance.get()) bar->DisableAllSelectUI();
    if (Object* frame = _unitSelectSquare.get()) frame->SetActive(true);
    if (CharacterManager* m = CharacterManager::Instance.get()) m->selectedUnit = index;
}

void ButtonSelectCharacter::DisablePrice() {
    if (Text* t = _priceText.get()) t->gameObject().SetActive(false);
}

// Reads the progress anew each frame; without a manager the slider keeps its last value.
void CharacterBuildSliderProgress::Update() {
    Slider* s = _slider.get();
    CharacterManager* m = CharacterManager::Instance.get();
    if (s && m) s->SetValue(m->CurrentBuildProgress());
}

}  // namespace sf
