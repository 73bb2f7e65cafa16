#pragma once
// A development aid: in the desktop editor, pauses the game loop `_timeDelay` seconds after
// its scene starts, to look at the scene's first frames. Elsewhere it does nothing.
#include "platform/core/component.h"

namespace sf {

class InvokePause : public Component {
    SF_COMPONENT(InvokePause)
  public:
    float _timeDelay = 0.2f;
    void Start() override;
    void PauseEditor();

    template <class R>
    void Describe(R& r) {
        r("_timeDelay", _timeDelay, 0.2f);
        r.Method("PauseEditor", &InvokePause::PauseEditor);
    }
};

}  // namespace sf
