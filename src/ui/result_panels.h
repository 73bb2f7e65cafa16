#pragma once
// Fills the victory and defeat panels when they appear: the level that was fought and how
// many of the winning side are still standing. Sits on an object that is always active, since
// the panels themselves wake only when shown.
#include "platform/core/component.h"

namespace sf {

class Text;

class ResultPanels : public Component {
    SF_COMPONENT(ResultPanels)
  public:
    // Set by templates.
    Ref<Object> _victoryPanel;
    Ref<Text> _victoryLevel;
    Ref<Text> _victoryUnits;
    Ref<Object> _defeatPanel;
    Ref<Text> _defeatLevel;
    Ref<Text> _defeatUnits;

    void Start() override;
    void Update() override;

    template <class R>
    void Describe(R& r) {
        r("_victoryPanel", _victoryPanel);
        r("_victoryLevel", _victoryLevel);
        r("_victoryUnits", _victoryUnits);
        r("_defeatPanel", _defeatPanel);
        r("_defeatLevel", _defeatLevel);
        r("_defeatUnits", _defeatUnits);
    }

  private:
    // State at run time.
    int level_ = 1;
    bool filled_ = false;
};

}  // namespace sf
