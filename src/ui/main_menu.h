#pragma once
// The main menu's buttons: the formation battle at the stored level, the campaign map, the
// two-player battle over the network, quit. "Settings" is wired in the scene once the settings
// menu exists.
#include "platform/core/component.h"

namespace sf {

class MainMenu : public Component {
    SF_COMPONENT(MainMenu)
  public:
    void Start() override;

    void OnButtonBattle();
    void OnButtonCampaign();
    void OnButtonTwoPlayers();
    void OnButtonQuit();

    template <class R>
    void Describe(R& r) {
        r.Method("OnButtonBattle", &MainMenu::OnButtonBattle);
        r.Method("OnButtonCampaign", &MainMenu::OnButtonCampaign);
        r.Method("OnButtonTwoPlayers", &MainMenu::OnButtonTwoPlayers);
        r.Method("OnButtonQuit", &MainMenu::OnButtonQuit);
    }
};

}  // namespace sf
