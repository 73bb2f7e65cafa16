/*
 * Destroys the arrow's object when a mission is pressed, or at Start if a press or a finished
 * tutorial is already recorded. Both routes use SetActiveFalse, which also records the press.
 */
#include "ui/tutorial_arrow_first_mission.h"

#include "model/game_model.h"
#include "platform/core/world.h"

namespace sf {

SF_REGISTER(TutorialArrowFirstMission);

void TutorialArrowFirstMission::OnEnable() {
    // The callback holds a Ref and tests it, so it does not rely on a raw pointer to the
    // component.
    const Ref<TutorialArrowFirstMission> self = this;
    pressToken_ = GameModel::OnPressMission.Subscribe([self] {
        if (TutorialArrowFirstMission* arrow = self.get()) arrow->SetActiveFalse();
    });
}

void TutorialArrowFirstMission::OnDisable() {
    GameModel::OnPressMission.Unsubscribe(pressToken_);
    pressToken_ = 0;
}

void TutorialArrowFirstMission::Start() {
    if (GameModel::FirstMissionPressed() || GameModel::TutorialFinished()) SetActiveFalse();
}

void TutorialArrowFirstMission::SetActiveFalse() {
    GameModel::SetFirstMissionPressed(true);
    World::Destroy(&gameObject());
}

}  // namespace sf
