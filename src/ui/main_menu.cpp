#include "ui/main_menu.h"

#include "model/game_model.h"
#include "platform/core/application.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"

namespace sf {

SF_REGISTER(MainMenu);

void MainMenu::Start() {
    // The menu can be reached from a paused battle; it always runs at normal speed.
    Time::timeScale = 1.0f;
}

void MainMenu::OnButtonBattle() {
    // No campaign location: the battle scene sets up the formation battle.
    GameModel::LocationInfo = nullptr;
    GameModel::CurrentZoneIndex = -1;
    SceneManager::LoadScene("Game");
}

void MainMenu::OnButtonCampaign() {
    SceneManager::LoadScene("Map");
}

void MainMenu::OnButtonTwoPlayers() {
    SceneManager::LoadScene("Multiplayer");
}

void MainMenu::OnButtonQuit() {
    Application::Quit();
}

}  // namespace sf
