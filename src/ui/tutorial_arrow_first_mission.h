#pragma once
// The campaign map's arrow at the first mission. It goes for good once any mission has been
// pressed, and never shows after the tutorial battle was won.
#include "model/game_event.h"
#include "platform/core/component.h"

namespace sf {

class TutorialArrowFirstMission : public Component {
    SF_COMPONENT(TutorialArrowFirstMission)
  public:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SetActiveFalse();

    template <class R>
    void Describe(R& r) {
        r.Method("SetActiveFalse", &TutorialArrowFirstMission::SetActiveFalse);
    }

  private:
    GameEvent::Token pressToken_ = 0;
};

}  // namespace sf
