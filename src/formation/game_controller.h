#pragma once
// The formation battle: set up a formation with the level's gold, play, and judge the fight
// once a second has passed; every battle ends by loading the battle scene again.
#include <string>

#include "camera/inertia.h"
#include "camera/move_camera.h"
#include "platform/core/component.h"

namespace sf {

class GameController : public Component {
    SF_COMPONENT(GameController)
  public:
    using Action = void (GameController::*)();

    // Set by templates.
    Ref<Inertia> _inertia;
    Ref<MoveCamera> _moveCamera;

    // State at run time.
    Action _action = &GameController::ActionSetupFormation;
    float _gameTime = 0.0f;
    // Why the last press of play did not start the battle, when its opponent was at fault.
    std::string notStartedReason;

    void Start() override;
    void Update() override { (this->*_action)(); }

    // Button handlers.
    void OnBattlePlay();
    void ClearPlayerCharacters();
    void OnButtonPause();
    void OnButtonResume();
    void OnRestart();
    void SetYouLost();

    // Delayed calls.
    void SetFightOrder();
    void SetVictoryUI();
    void SetYouLostUI();
    void ShowInterstitial();
    void ReloadLevel();

    void ActionSetupFormation();
    void ActionGame();
    void ActionGameWin() {}
    void ActionGameOver() {}

    template <class R>
    void Describe(R& r) {
        r("_inertia", _inertia);
        r("_moveCamera", _moveCamera);
        r.Method("OnBattlePlay", &GameController::OnBattlePlay);
        r.Method("ClearPlayerCharacters", &GameController::ClearPlayerCharacters);
        r.Method("OnButtonPause", &GameController::OnButtonPause);
        r.Method("OnButtonResume", &GameController::OnButtonResume);
        r.Method("OnRestart", &GameController::OnRestart);
        r.Method("SetYouLost", &GameController::SetYouLost);
        r.Method("SetFightOrder", &GameController::SetFightOrder);
        r.Method("SetVictoryUI", &GameController::SetVictoryUI);
        r.Method("SetYouLostUI", &GameController::SetYouLostUI);
        r.Method("ShowInterstitial", &GameController::ShowInterstitial);
        r.Method("ReloadLevel", &GameController::ReloadLevel);
    }

  private:
    void SetCameraEnabled(bool on);
    void OnVictory();
};

}  // namespace sf
