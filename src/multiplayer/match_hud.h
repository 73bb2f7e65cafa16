#pragma once
// The two-player battle's interface (castle bars, gold, unit bar, bomb, kill list, warnings)
// as one group, shown only while a match is on screen: from the moment both players are in
// until the result, and hidden whenever the connection overlay is up. Before a match its
// texts hold nothing yet, and after the other player has left they hold the last match's.
#include "platform/core/component.h"

namespace sf {

class CanvasGroup;

class MatchHud : public Component {
    SF_COMPONENT(MatchHud)
  public:
    // Set by templates.
    Ref<Object> _overlay;  // the connection overlay

    template <class R>
    void Describe(R& r) {
        r("_overlay", _overlay);
    }

    void Update() override;
    // After every Update of the frame, so that the first frame shown has this match's numbers.
    void LateUpdate() override;

  private:
    bool MatchOnScreen() const;

    // State at run time.
    bool wasOn_ = false;
};

}  // namespace sf
