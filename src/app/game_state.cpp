/*
 * Puts static fields of many game classes back to fixed starting values, so that a session begun
 * later in the same process does not inherit them from an earlier one. Some classes clear
 * themselves through their own ResetStatics; the others are assigned here field by field, so a new
 * static in one of those needs its own line here.
 */
#include "app/game_state.h"

#include "battle/character_manager.h"
#include "battle/enemy_spawner.h"
#include "battle/manager.h"
#include "battle/mobile.h"
#include "camera/cam_controller.h"
#include "model/game_model.h"
#include "model/location_mission_registry.h"
#include "model/units_registry.h"
#include "multiplayer/character_manager_multiplayer.h"
#include "multiplayer/game_manager_multiplayer.h"
#include "multiplayer/mobile_multiplayer.h"
#include "multiplayer/network_manager.h"
#include "services/analytics_integration.h"
#include "services/interstitial_integration.h"
#include "settings/settings.h"
#include "ui/tutorial_controller.h"
#include "visuals/terrain_visuals.h"

namespace sf {

void ResetGameState() {
    // The campaign table first: it clears the model's pointer into it.
    LocationMissionRegistry::ResetStatics();
    GameModel::ResetStatics();
    UnitsRegistry::UnitsInfo.clear();
    InterstitialIntegration::ResetStatics();
    AnalyticsIntegration::_inited = false;

    Manager::enemiesKilled = 0;
    Manager::gameOver = Manager::victory = false;
    Manager::StartMenu = nullptr;
    // Dropped so that no later code follows a target or calls a handler left over from an earlier
    // battle.
    CharacterManager::target = nullptr;
    CharacterManager::selectionMode = false;
    CharacterManager::onUnitPressed = nullptr;
    EnemySpawner::Gold = 100.0f;

    CamController::movespeed = CamController::zoomSpeed = 0.0f;
    CamController::mouseSensitivity = CamController::clampAngle = 0.0f;
    Mobile::camEnabled = true;
    Mobile::deployMode = Mobile::selectionModeMove = Mobile::touchUI = false;
    Settings::settingsMenuStatic = nullptr;

    TutorialController::TrainedGoldMiners = TutorialController::TrainedSoldiers = 0;
    TutorialController::onStep = nullptr;
    TerrainVisuals::_color = {1, 1, 1, 1};
    TerrainVisuals::_rotation = 0.0f;
    TerrainVisuals::_initialSet = false;

    // RunMatch sets these two just before it loads the scene, so a reset has to come before that
    // or it wipes the host or join request.
    NetworkManager::autoStart.reset();
    NetworkManager::pretendVersion.clear();
    GameManagerMultiplayer::battleEnded = false;
    // RunHeadlessMatch takes a shown result as the end of the match, so a leftover one could end
    // the next match early.
    GameManagerMultiplayer::lastResult = {};
    CharacterManagerMultiplayer::selectionMode = false;
    MobileMultiplayer::camEnabled = true;
    MobileMultiplayer::deployMode = MobileMultiplayer::selectionModeMove = false;
}

}  // namespace sf
