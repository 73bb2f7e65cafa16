/*
 * Keeps the bar as lists matched by index: the button at position i opens at the level at position
 * i, and Start applies that rule.
 */
#pragma once
// The unit-choice bar of the formation battle; kinds above the level are locked.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/ui/sprite.h"

namespace sf {

class UnitsSelectUI : public Component {
    SF_COMPONENT(UnitsSelectUI)
  public:
    // Set in Start, so it is not to be relied on earlier; a second bar that starts later takes its
    // place.
    static inline Ref<UnitsSelectUI> Instance;

    std::vector<Ref<Object>> _unitsSelect;
    std::vector<Ref<Object>> _unitsButtons;
    SpriteRef _lockedSprite;
    // May be shorter than _unitsButtons; the buttons beyond its end are not locked.
    std::vector<int32_t> _unitUnlockLevel;

    void Start() override;
    void DisableAllSelectUI();

    template <class R>
    void Describe(R& r) {
        r("_unitsSelect", _unitsSelect);
        r("_unitsButtons", _unitsButtons);
        r("_lockedSprite", _lockedSprite);
        r("_unitUnlockLevel", _unitUnlockLevel);
        r.Method("DisableAllSelectUI", &UnitsSelectUI::DisableAllSelectUI);
    }
};

}  // namespace sf
