#pragma once
// Asks for a store rating shortly after its scene starts; the review prompt decides from its
// launch and hour counts whether the dialog shows now.
#include "platform/core/component.h"

namespace sf {

class Review : public Component {
    SF_COMPONENT(Review)
  public:
    void Start() override;
    void AskForReview();

    template <class R>
    void Describe(R& r) {
        r.Method("AskForReview", &Review::AskForReview);
    }
};

// A development aid: in the desktop editor, pauses the game loop `_timeDelay` seconds after
// its scene starts, to look at the scene's first frames. Elsewhere it does nothing.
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
