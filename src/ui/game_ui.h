/*
 * Keeps the references to the panels and labels and offers the switches between them, by name
 * through Describe and in code through Instance. The switches to battle, victory, defeat and pause
 * all go through HideMainPanels. The victory, defeat and overlay panels are shown here but not
 * hidden by this class.
 */
#pragma once
// The formation battle's panels: setup, battle, pause, victory, defeat and the loading overlay,
// with the gold and level labels.
#include "platform/core/component.h"
#include "platform/ui/text.h"

namespace sf {

class GameUI : public Component {
    SF_COMPONENT(GameUI)
  public:
    // Set in Start, so it is empty until then; a GameUI that starts later replaces it.
    static inline Ref<GameUI> Instance;

    Ref<Object> _gameUI;
    Ref<Text> _goldText;
    Ref<Object> _victoryUI;
    Ref<Object> _youLostUI;
    Ref<Object> _battleUI;
    Ref<Object> _pauseUI;
    Ref<Object> _blackLoadingOverlay;
    Ref<Text> _levelText;

    void Start() override;

    void SetBlackOverlay();
    void UpdateGold();
    void SetBattleUI();
    void SetVictoryUI();
    void SetYouLostUI();
    void SetPausedUI();

    template <class R>
    void Describe(R& r) {
        r("_gameUI", _gameUI);
        r("_goldText", _goldText);
        r("_victoryUI", _victoryUI);
        r("_youLostUI", _youLostUI);
        r("_battleUI", _battleUI);
        r("_pauseUI", _pauseUI);
        r("_blackLoadingOverlay", _blackLoadingOverlay);
        r("_levelText", _levelText);
        r.Method("SetBlackOverlay", &GameUI::SetBlackOverlay);
        r.Method("UpdateGold", &GameUI::UpdateGold);
        r.Method("SetBattleUI", &GameUI::SetBattleUI);
        r.Method("SetVictoryUI", &GameUI::SetVictoryUI);
        r.Method("SetYouLostUI", &GameUI::SetYouLostUI);
        r.Method("SetPausedUI", &GameUI::SetPausedUI);
    }

  private:
    // Leaves the victory, defeat and overlay panels as they are.
    void HideMainPanels();
};

}  // namespace sf
