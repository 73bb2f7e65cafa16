#pragma once
// Shows the player's gold in its text, every frame.
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace sf {

class GoldText : public Component {
    SF_COMPONENT(GoldText)
  public:
    Ref<Text> _text;

    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_text", _text);
    }
};

}  // namespace sf
