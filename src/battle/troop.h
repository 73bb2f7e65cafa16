#pragma once
// One buyable unit kind of a battle scene: what it creates, its price, its button and build time.
#include <string>

#include "platform/core/component.h"
#include "platform/ui/button.h"
#include "platform/ui/sprite.h"

namespace sf {

struct Troop {
    Ref<Object> deployableTroops;  // unit template
    int32_t troopCosts = 0;
    SpriteRef buttonImage;  // picture of the kind's bar button
    Ref<Button> button;
    float buildTime = 0.0f;

    template <class R>
    void Describe(R& r) {
        r("deployableTroops", deployableTroops);
        r("troopCosts", troopCosts).AtLeast(0);
        r("buttonImage", buttonImage);
        r("button", button);
        r("buildTime", buildTime).AtLeast(0);
    }
};

}  // namespace sf
