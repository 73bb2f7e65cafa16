#pragma once
// The words on a unit button of the choice bar: its name (shown while the pointer rests on it,
// by a HoverTooltip) and, on a slot still locked, the level at which it opens.
#include <string>

#include "platform/core/component.h"

namespace sf {

class Text;

class UnitButtonLabels : public Component {
    SF_COMPONENT(UnitButtonLabels)
  public:
    std::string _title;
    Ref<Text> _nameText;
    Ref<Text> _unlockText;

    void Start() override;

    template <class R>
    void Describe(R& r) {
        r("_title", _title);
        r("_nameText", _nameText);
        r("_unlockText", _unlockText);
    }
};

}  // namespace sf
