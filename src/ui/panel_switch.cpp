/*
 * Sets the panel active or inactive on request; without a panel it does nothing.
 */
#include "ui/panel_switch.h"

namespace sf {

SF_REGISTER(PanelSwitch);

void PanelSwitch::Show() {
    if (Object* p = _panel.get()) p->SetActive(true);
}

void PanelSwitch::Hide() {
    if (Object* p = _panel.get()) p->SetActive(false);
}

}  // namespace sf
