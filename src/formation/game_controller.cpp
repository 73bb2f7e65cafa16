/*
 * Runs a battle as a small state machine: Update calls whichever method _action points to, and the
 * handlers switch it. Start points it at formation setup, OnBattlePlay at the fight, and OnVictory
 * or SetYouLost at an empty action, so the result is not judged again while the delayed calls wait
 * to show it and reload the scene. Level, gold and both troop lists are shared through GameModel.
 */
#include "formation/game_controller.h"

#include <string>

#include "battle/game_factory.h"
#include "battle/opponent_army.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "services/analytics_integration.h"
#include "services/interstitial_integration.h"
#include "services/notification_ui.h"
#include "sound/game_sounds.h"
#include "ui/formation_buttons_visuals.h"
#include "ui/game_ui.h"
#include "visuals/terrain_visuals.h"

namespace sf {

SF_REGISTER(GameController);

namespace {
constexpr float kUnjudgedSeconds = 1.0f;  // the opponent's army needs a moment to appear
}

void GameController::Start() {
    // OnRestart can load the scene during a pause, which leaves the time scale at 0.
    Time::timeScale = 1.0f;
    if (GameModel::Level() > GameModel::MaxLevel) GameModel::SetLevel(GameModel::MaxLevel);
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
    GameModel::InitGame();
    AnalyticsIntegration::Init();
    UnitsRegistry::Init();
    _action = &GameController::ActionSetupFormation;
}

void GameController::ActionSetupFormation() {
    if (GameUI* ui = GameUI::Instance.get()) ui->UpdateGold();
}

void GameController::OnBattlePlay() {
    if (GameModel::LiveCount(GameModel::PlayerTroops) == 0) {
        NotificationIntegration::ShowNotification("Zirereva", "Please add more stickmen first! :)",
                                                  "OK");
        return;
    }
    // An opponent that cannot be created would leave an empty field, judged a victory.
    const std::string army = OpponentArmyPath();
    // The check comes before anything is changed, so a refused start leaves the formation setup in
    // force and play can be pressed again. An empty reason also clears the one from an earlier
    // press.
    notStartedReason = CheckOpponentArmy(army);
    if (!notStartedReason.empty()) {
        Log::Error("the battle cannot start: " + notStartedReason);
        return;
    }
    GameFactory::CreateSceneObject(army, glm::vec3(0.0f));
    if (GameUI* ui = GameUI::Instance.get()) ui->SetBattleUI();
    if (FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get())
        grid->HideButtons();
    Invoke(&GameController::SetFightOrder, 0.22f);
    SetCameraEnabled(true);
    // BattleKeys compares _action with this value to tell whether the pause keys apply.
    _action = &GameController::ActionGame;
    if (GameSounds* sounds = GameSounds::Instance.get()) sounds->BattleStartSound(1.0f);
}

void GameController::SetFightOrder() {
    GameModel::OnPlayerSelectAttackInvoke();
    GameModel::OnOpponentSelectAttackInvoke();
}

void GameController::ActionGame() {
    _gameTime += Time::deltaTime;
    if (_gameTime <= kUnjudgedSeconds) return;
    // Victory is tested first: a frame in which both sides are wiped out is won.
    if (!GameModel::AnyLive(GameModel::EnemyTroops))
        OnVictory();
    else if (!GameModel::AnyLive(GameModel::PlayerTroops))
        SetYouLost();
}

void GameController::OnVictory() {
    Invoke(&GameController::SetVictoryUI, 2.0f);
    GameModel::OnPlayerSelectIdleInvoke();
    Invoke(&GameController::ReloadLevel, 5.0f);
    std::string event;
    // If MaxLevel were 10, a win on level 9 would move on to 10 and log "Level 10", the level
    // reached and not the one won. A win on 10 would stay there, or read 11 about one time in
    // five, and log "Level Final".
    if (GameModel::Level() > GameModel::MaxLevel - 1) {
        GameModel::SetLevel(GameModel::MaxLevel);
        // Now and then the level reads one past the last; the next start lowers it again.
        if (Random::value() > 0.8f) GameModel::SetLevel(GameModel::MaxLevel + 1);
        event = "Level Final";
    } else {
        GameModel::SetLevel(GameModel::Level() + 1);
        event = "Level " + std::to_string(GameModel::Level());
    }
    AnalyticsIntegration::LogEvent(event);
    TerrainVisuals::NewValues();
    _action = &GameController::ActionGameWin;
}

void GameController::SetYouLost() {
    // This is also registered as a handler, so it can be called outside ActionGame, even with the
    // time scale at 0.
    Time::timeScale = 1.0f;
    Invoke(&GameController::SetYouLostUI, 2.0f);
    Invoke(&GameController::ShowInterstitial, 2.3f);
    // The delays keep the order: message, interstitial, then the reload 0.2 s later. The level is
    // left as it is, so a loss plays the same one again.
    Invoke(&GameController::ReloadLevel, 2.5f);
    GameModel::OnOpponentSelectIdleInvoke();
    _action = &GameController::ActionGameOver;
}

void GameController::SetVictoryUI() {
    if (GameUI* ui = GameUI::Instance.get()) ui->SetVictoryUI();
}

void GameController::SetYouLostUI() {
    if (GameUI* ui = GameUI::Instance.get()) ui->SetYouLostUI();
}

void GameController::ShowInterstitial() {
    InterstitialIntegration::ShowInterstial();
}

void GameController::ReloadLevel() {
    SceneManager::LoadScene("Game");
}

void GameController::OnRestart() {
    if (GameUI* ui = GameUI::Instance.get()) ui->SetBlackOverlay();
    SceneManager::LoadScene("Game");
}

void GameController::ClearPlayerCharacters() {
    auto& troops = GameModel::PlayerTroops;
    while (!troops.empty()) {
        Object* unit = troops.back().get();
        // The entry goes before its unit is destroyed, and also when the unit is already gone, so
        // the loop gets through dead references too.
        troops.pop_back();
        if (unit) World::Destroy(unit);
    }
    if (FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get())
        grid->RestartButtons();
    GameModel::ResetGold();
    Log::Info(" GameModel.PlayerTroops = " + std::to_string(troops.size()));
}

void GameController::OnButtonPause() {
    Time::timeScale = 0.0f;
    // Stopping time would not hold the camera by itself: Inertia moves its rig by input per frame,
    // not by elapsed time, so its component is switched off as well.
    SetCameraEnabled(false);
    if (GameUI* ui = GameUI::Instance.get()) ui->SetPausedUI();
}

void GameController::OnButtonResume() {
    // Resuming sets a scale of 1 whatever it was before the pause, and brings back the battle UI,
    // so it presumes a fight under way.
    Time::timeScale = 1.0f;
    SetCameraEnabled(true);
    if (GameUI* ui = GameUI::Instance.get()) ui->SetBattleUI();
}

void GameController::SetCameraEnabled(bool on) {
    if (Inertia* inertia = _inertia.get()) inertia->SetEnabled(on);
    if (MoveCamera* move = _moveCamera.get()) move->SetEnabled(on);
}

}  // namespace sf
