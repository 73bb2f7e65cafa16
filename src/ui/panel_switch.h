#pragma once
// Shows or hides one panel from a button: scene wiring for the panels that need no code of
// their own (a list of links inside a window, a "back" button).
#include "platform/core/component.h"

namespace sf {

class PanelSwitch : public Component {
    SF_COMPONENT(PanelSwitch)
  public:
    Ref<Object> _panel;

    void Show();
    void Hide();

    template <class R>
    void Describe(R& r) {
        r("_panel", _panel);
        r.Method("Show", &PanelSwitch::Show);
        r.Method("Hide", &PanelSwitch::Hide);
    }
};

}  // namespace sf
