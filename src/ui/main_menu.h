#pragma once
// The main menu's buttons: the formation battle at the stored level, the campaign map, quit.
// "Two players" and "Settings" are wired in the scene once the features behind them exist.
#include "platform/core/component.h"

namespace sf {

class MainMenu : public Component {
    SF_COMPONENT(MainMenu)
  public:
    void Start() override;

    void OnButtonBattle();
    void OnButtonCampaign();
    void OnButtonQuit();

    template <class R>
    void Describe(R& r) {
        r.Method("OnButtonBattle", &MainMenu::OnButtonBattle);
        r.Method("OnButtonCampaign", &MainMenu::OnButtonCampaign);
        r.Method("OnButtonQuit", &MainMenu::OnButtonQuit);
    }
};

}  // namespace sf
