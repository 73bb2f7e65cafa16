#include "formation/battle_keys.h"

#include "formation/game_controller.h"
#include "platform/core/class_info.h"
#include "platform/core/world.h"
#include "platform/input/input.h"

namespace sf {

SF_REGISTER(BattleKeys);

void BattleKeys::Start() {
    // The settings menu is looked up by its registered name: it may not be built in at all.
    const ClassInfo* settings = ClassRegistry::Find("Settings");
    escapeIsOurs_ = true;
    if (!settings) return;
    for (Object* o : World::Objects())
        for (const auto& c : o->components())
            if (&c->GetClass() == settings) escapeIsOurs_ = false;
}

void BattleKeys::Update() {
    GameController* gc = _gameController.get();
    if (!gc || gc->_action != &GameController::ActionGame) return;
    const bool asked = Input::GetKeyDown("space") || Input::GetKeyDown("p") ||
                       (escapeIsOurs_ && Input::GetKeyDown("escape"));
    if (!asked) return;
    const Object* panel = _pausePanel.get();
    if (panel && panel->activeSelf())
        gc->OnButtonResume();
    else
        gc->OnButtonPause();
}

}  // namespace sf
