/*
 * Switches the formation battle's panels: each change to battle, victory, defeat or pause first
 * hides the setup, battle and pause panels, then shows its own. Unset references are skipped.
 */
#include "ui/game_ui.h"

#include <string>

#include "model/game_model.h"

namespace sf {

SF_REGISTER(GameUI);

namespace {
void Show(const Ref<Object>& o, bool on) {
    if (Object* obj = o.get()) obj->SetActive(on);
}
}  // namespace

void GameUI::Start() {
    Instance = this;
    // Level 21 still reads "Level 21"; from 22 on the label is blank. This class writes it only
    // here, at start.
    if (Text* t = _levelText.get())
        t->text = GameModel::Level() > 21 ? "" : "Level " + std::to_string(GameModel::Level());
}

void GameUI::UpdateGold() {
    if (Text* t = _goldText.get()) t->text = std::to_string(GameModel::Gold);
}

void GameUI::HideMainPanels() {
    Show(_gameUI, false);
    Show(_battleUI, false);
    Show(_pauseUI, false);
}

void GameUI::SetBattleUI() {
    HideMainPanels();
    Show(_battleUI, true);
}

void GameUI::SetVictoryUI() {
    HideMainPanels();
    Show(_victoryUI, true);
}

void GameUI::SetYouLostUI() {
    HideMainPanels();
    Show(_youLostUI, true);
}

void GameUI::SetPausedUI() {
    HideMainPanels();
    Show(_pauseUI, true);
}

void GameUI::SetBlackOverlay() {
    Show(_blackLoadingOverlay, true);
}

}  // namespace sf
