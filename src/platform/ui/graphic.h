#pragma once
// Base of what a canvas draws (images, texts). `color` is the game's to set; the widget that
// drives a graphic (a button's colour tint, a toggle's check mark) changes only its own tint
// and fade, so the two never overwrite each other. Drawn colour = color × tint × fade × the
// canvas groups' alpha.
#include "platform/core/component.h"
#include "platform/core/field_traits.h"

namespace sf {

class Graphic : public Component {
  public:
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    // Takes the pointer (and hides what lies beneath from it).
    bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool b) { SetStateField(raycastTarget_, b); }

    Color tint() const { return tint_; }
    void SetTint(Color c) { tint_ = c; }
    float fade() const { return fade_; }
    void SetFade(float alpha) { fade_ = alpha; }

  protected:
    template <class R>
    void DescribeGraphic(R& r) {
        r("color", color);
        r("raycastTarget", raycastTarget_);
    }

  private:
    bool raycastTarget_ = true;
    Color tint_{1.0f, 1.0f, 1.0f, 1.0f};
    float fade_ = 1.0f;
};

}  // namespace sf
