/*
 * Runs the tutorial battle as a state machine held in _tutorialAction. Update calls the current
 * step every frame; once its condition is met, StartNoAction clears the screen and Invoke
 * schedules the next step's Start method after a pause. The swipe step polls the camera, the two
 * training steps poll static counters raised by the onUnitPressed callback, and the attack step is
 * ended by the attack event instead. In other battles Start leaves the state at NoAction and
 * schedules nothing.
 */
#include "ui/tutorial_controller.h"

#include "battle/character_manager.h"
#include "camera/inertia.h"
#include "model/game_model.h"
#include "model/unit_kinds.h"
#include "ui/unit_actions_buttons.h"

namespace sf {

SF_REGISTER(TutorialController);

namespace {
void Show(const Ref<Object>& o, bool on) {
    if (Object* p = o.get()) p->SetActive(on);
}
bool Shown(const Ref<Object>& o) {
    const Object* p = o.get();
    return p && p->activeSelf();
}
}  // namespace

void TutorialController::Awake() {
    // The callback captures nothing and touches only static counters, so it does not depend on
    // this object. The assignment replaces whatever callback was set before.
    CharacterManager::onUnitPressed = [](int32_t barSlot) {
        if (!GameModel::IsTutorialBattle()) return;
        if (barSlot == kMinerOnBar) ++TrainedGoldMiners;
        if (barSlot == kSoldierOnBar) ++TrainedSoldiers;
    };
}

void TutorialController::OnDestroy() {
    CharacterManager::onUnitPressed = nullptr;
}

void TutorialController::OnEnable() {
    if (!GameModel::IsTutorialBattle()) return;
    const Ref<TutorialController> self = this;
    attackToken_ = GameModel::OnPlayerAttackStart.Subscribe([self] {
        if (TutorialController* t = self.get()) t->RecieveCommandAttack();
    });
}

void TutorialController::OnDisable() {
    // Zero means no subscription was made, as happens outside the tutorial battle, where OnEnable
    // returns early.
    if (attackToken_ == 0) return;
    GameModel::OnPlayerAttackStart.Unsubscribe(attackToken_);
    attackToken_ = 0;
}

void TutorialController::Start() {
    // The counters are static and outlive the component, so presses from an earlier battle must be
    // cleared here.
    TrainedGoldMiners = 0;
    TrainedSoldiers = 0;
    StartNoAction();
    if (!GameModel::IsTutorialBattle()) return;
    // Twice: the battle's own start may show the unit bar after the first.
    Invoke(&TutorialController::TurnOffGameUI, 0.1f);
    // The second hide comes before any training step can show the bar: swiping starts at 1.5 s,
    // and the miners' step follows at least 1 s after that.
    Invoke(&TutorialController::TurnOffGameUI, 1.6f);
    Invoke(&TutorialController::StartActionTutorialSwipeLR, 1.5f);
    Show(_unitActions, false);
}

void TutorialController::Update() {
    (this->*_tutorialAction)();
}

void TutorialController::StartNoAction() {
    _tutorialAction = &TutorialController::NoAction;
    DisableAllTutorials();
}

// Leaves _gameUI and _unitActions alone, so the unit bar stays up in the pause between the
// training steps.
void TutorialController::DisableAllTutorials() {
    HideTutorialText();
    for (const Ref<Object>* o : {&_castleIcons, &_arrowSoldier, &_arrowGoldMiner, &_arrowSwipeR,
                                 &_arrowSwipeL, &_arrowAttack})
        Show(*o, false);
}

void TutorialController::SetTutorialText(const std::string& text) {
    if (Text* t = _tutorialText.get()) t->text = text;
    Show(_tutorialTextPanel, true);
}

void TutorialController::HideTutorialText() {
    Show(_tutorialTextPanel, false);
}

void TutorialController::TurnOffGameUI() {
    Show(_gameUI, false);
}

void TutorialController::EnableUnitActions() {
    Show(_unitActions, true);
    Tell("unit_actions");
}

void TutorialController::StartActionTutorialSwipeLR() {
    _needToSwipeBack = false;
    Show(_arrowSwipeR, true);
    Show(_arrowSwipeL, false);
    SetTutorialText("Swipe!");
    Show(_castleIcons, true);
    _tutorialAction = &TutorialController::ActionTutorialSwipeLR;
    Tell("swipe");
}

void TutorialController::ActionTutorialSwipeLR() {
    const Inertia* camera = Inertia::Instance.get();
    if (!camera) return;
    // The step has two phases. Until the camera has been near the enemy's castle only that is
    // tested; then the flag turns, the arrows swap, and from the next update on only the player's
    // castle counts.
    if (!_needToSwipeBack) {
        if (!camera->CameraNearEnemyCastle()) return;
        _needToSwipeBack = true;
        if (!Shown(_arrowSwipeL)) {
            Show(_arrowSwipeR, false);
            Show(_arrowSwipeL, true);
            SetTutorialText("Swipe!");
            Tell("swipe_back");
        }
        return;
    }
    if (camera->CameraNearPlayerCastle()) {
        StartNoAction();
        Invoke(&TutorialController::StartActionBuildGoldMiner, 1.0f);
    }
}

// The arrow is moved to its button before it is shown. Setting _tutorialAction makes Update test
// the step's condition from then on.
void TutorialController::StartTrainingStep(const Ref<Object>& arrow, int troopIndex,
                                           const char* text, Step step, const char* name) {
    PointAtTroopButton(arrow.get(), troopIndex);
    Show(arrow, true);
    Show(_gameUI, true);
    SetTutorialText(text);
    _tutorialAction = step;
    Tell(name);
}

void TutorialController::StartActionBuildGoldMiner() {
    StartTrainingStep(_arrowGoldMiner, kMinerOnBar, "Train 2 Gold Miners",
                      &TutorialController::ActionBuildGoldMiner, "gold_miners");
}

void TutorialController::ActionBuildGoldMiner() {
    // Zero or one press keeps waiting; the second moves on. It counts orders, not finished miners.
    if (TrainedGoldMiners <= 1) return;
    StartNoAction();
    Invoke(&TutorialController::StartActionBuildSoldiers, 1.0f);
}

void TutorialController::StartActionBuildSoldiers() {
    StartTrainingStep(_arrowSoldier, kSoldierOnBar, "Train 3 Soldiers",
                      &TutorialController::ActionBuildSoldiers, "soldiers");
}

void TutorialController::ActionBuildSoldiers() {
    // The third press moves on. Soldiers ordered during the miners' step are already in the count,
    // so this can pass on its first test.
    if (TrainedSoldiers <= 2) return;
    StartNoAction();
    // Time for the soldiers to be built and walk out before the player is sent to attack.
    Invoke(&TutorialController::EnableUnitActions, 26.0f);
    // One second after the unit actions appear, because the arrow is placed on the attack button
    // inside them.
    Invoke(&TutorialController::StartActionAttack, 27.0f);
}

void TutorialController::StartActionAttack() {
    // If a link of this chain is missing, the arrow keeps its parent, and the step begins all the
    // same.
    if (Object* actions = _unitActions.get())
        if (auto* buttons = actions->GetComponent<UnitActionsButtons>())
            if (Button* attack = buttons->_buttonAttack.get())
                if (Object* arrow = _arrowAttack.get()) arrow->SetParent(&attack->gameObject(), false);
    Show(_arrowAttack, true);
    _tutorialAction = &TutorialController::ActionAttack;
    Tell("attack");
}

void TutorialController::RecieveCommandAttack() {
    // An attack order given during another step is ignored, so it cannot end the guide early.
    if (_tutorialAction != &TutorialController::ActionAttack) return;
    StartNoAction();
    Tell("finished");
}

void TutorialController::PointAtTroopButton(Object* arrow, int troopIndex) {
    const CharacterManager* producer = CharacterManager::Instance.get();
    // The bar may have fewer buttons than the index expects; the arrow then stays under its
    // present parent.
    if (!arrow || !producer || troopIndex >= static_cast<int>(producer->troops.size())) return;
    if (Button* b = producer->troops[static_cast<size_t>(troopIndex)].button.get())
        arrow->SetParent(&b->gameObject(), false);
}

void TutorialController::Tell(const char* step) {
    // Calling an empty std::function would throw, and the listener is optional.
    if (onStep) onStep(step);
}

}  // namespace sf
