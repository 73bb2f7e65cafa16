#pragma once
// Shows a tip while the pointer rests on this widget, whether or not the widget reacts to
// clicks (a disabled button says why it is disabled).
#include "platform/core/component.h"

namespace sf {

class HoverTooltip : public Component {
    SF_COMPONENT(HoverTooltip)
  public:
    Ref<Object> _tooltip;

    void Start() override;
    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_tooltip", _tooltip);
    }
};

}  // namespace sf
