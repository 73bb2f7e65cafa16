#pragma once
// Keyboard for the formation battle: Space or P pauses and resumes while the armies fight;
// Escape does the same, unless the scene has a settings menu (which takes Escape itself and
// pauses the battle while it is open).
#include "platform/core/component.h"

namespace sf {

class GameController;

class BattleKeys : public Component {
    SF_COMPONENT(BattleKeys)
  public:
    // Set by templates.
    Ref<GameController> _gameController;
    Ref<Object> _pausePanel;

    void Start() override;
    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_gameController", _gameController);
        r("_pausePanel", _pausePanel);
    }

  private:
    // State at run time.
    bool escapeIsOurs_ = true;
};

}  // namespace sf
