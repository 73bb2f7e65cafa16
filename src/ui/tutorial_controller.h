#pragma once
// The first castle battle's guide. In turn it asks the player to swipe to the enemy's castle and
// back, to train two gold miners, to train three soldiers, and at last points at the attack
// button. Each step shows a line and an arrow and waits for its condition, tested every frame.
// In every other battle it shows nothing.
#include <functional>

#include "model/game_event.h"
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace sf {

class TutorialController : public Component {
    SF_COMPONENT(TutorialController)
  public:
    using Step = void (TutorialController::*)();

    // Set by templates.
    Ref<Text> _tutorialText;
    Ref<Object> _castleIcons;
    Ref<Object> _tutorialTextPanel;
    Ref<Object> _arrowGoldMiner;
    Ref<Object> _arrowSoldier;
    Ref<Object> _gameUI;
    Ref<Object> _arrowSwipeR;
    Ref<Object> _arrowSwipeL;
    Ref<Object> _unitActions;
    Ref<Object> _arrowAttack;

    // State at run time.
    Step _tutorialAction = &TutorialController::NoAction;
    bool _needToSwipeBack = false;
    // Orders placed in this battle: presses of the miner's and the soldier's buttons in the
    // tutorial battle, counted from the army producer's onUnitPressed while the guide exists.
    static inline int32_t TrainedGoldMiners = 0;
    static inline int32_t TrainedSoldiers = 0;

    // Told each step as it begins ("swipe", "swipe_back", "gold_miners", "soldiers",
    // "unit_actions", "attack", "finished"); the campaign simulator writes them to its events.
    static inline std::function<void(const char* step)> onStep;

    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;

    void RecieveCommandAttack();

    void NoAction() {}
    void StartNoAction();
    void ActionTutorialSwipeLR();
    void StartActionTutorialSwipeLR();
    void ActionBuildGoldMiner();
    void StartActionBuildGoldMiner();
    void ActionBuildSoldiers();
    void StartActionBuildSoldiers();
    void ActionAttack() {}
    void StartActionAttack();

    void EnableUnitActions();
    void TurnOffGameUI();
    void SetTutorialText(const std::string& text);
    void HideTutorialText();
    void DisableAllTutorials();

    template <class R>
    void Describe(R& r) {
        r("_tutorialText", _tutorialText);
        r("_castleIcons", _castleIcons);
        r("_tutorialTextPanel", _tutorialTextPanel);
        r("_arrowGoldMiner", _arrowGoldMiner);
        r("_arrowSoldier", _arrowSoldier);
        r("_gameUI", _gameUI);
        r("_arrowSwipeR", _arrowSwipeR);
        r("_arrowSwipeL", _arrowSwipeL);
        r("_unitActions", _unitActions);
        r("_arrowAttack", _arrowAttack);
        r.Method("StartNoAction", &TutorialController::StartNoAction);
        r.Method("StartActionTutorialSwipeLR", &TutorialController::StartActionTutorialSwipeLR);
        r.Method("StartActionBuildGoldMiner", &TutorialController::StartActionBuildGoldMiner);
        r.Method("StartActionBuildSoldiers", &TutorialController::StartActionBuildSoldiers);
        r.Method("StartActionAttack", &TutorialController::StartActionAttack);
        r.Method("EnableUnitActions", &TutorialController::EnableUnitActions);
        r.Method("TurnOffGameUI", &TutorialController::TurnOffGameUI);
        r.Method("RecieveCommandAttack", &TutorialController::RecieveCommandAttack);
    }

  private:
    GameEvent::Token attackToken_ = 0;  // our subscription to the attack order

    // Shows the arrow over a bar button with the unit bar and the line, and enters the step.
    void StartTrainingStep(const Ref<Object>& arrow, int troopIndex, const char* text, Step step,
                           const char* name);
    // Puts an arrow over a unit-bar button (the bar is built when the battle starts).
    static void PointAtTroopButton(Object* arrow, int troopIndex);
    static void Tell(const char* step);
};

}  // namespace sf
