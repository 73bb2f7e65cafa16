#pragma once
// A picture (or a plain coloured rectangle when it has none) filling its rectangle. A Filled
// image shows only `fillAmount` (0..1) of it, cut by `fillMethod` starting from `fillOrigin`:
//   Horizontal: 0 left, 1 right.            Vertical: 0 bottom, 1 top.
//   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the corner it turns about).
//   Radial180: 0 bottom, 1 left, 2 top, 3 right.   Radial360: 0 bottom, 1 right, 2 top, 3 left.
#include "platform/core/enum_limits.h"
#include "platform/ui/graphic.h"
#include "platform/ui/sprite.h"

namespace sf {

enum class ImageType : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
SF_ENUM_LIMITS(ImageType, Simple, Filled);
enum class FillMethod : int32_t {
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4
};
SF_ENUM_LIMITS(FillMethod, Horizontal, Radial360);

class Image : public Graphic {
    SF_COMPONENT(Image)
  public:
    SpriteRef sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    float fillAmount = 1.0f;  // read clamped to 0..1
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Shown instead of `sprite` while set: a button's picture for its current state.
    SpriteRef overrideSprite;
    const SpriteRef& activeSprite() const {
        return overrideSprite.empty() ? sprite : overrideSprite;
    }
    float clampedFillAmount() const;

    template <class R>
    void Describe(R& r) {
        DescribeGraphic(r);
        r("sprite", sprite);
        r("imageType", type);  // "type" names the component in a template
        r("fillMethod", fillMethod);
        r("fillOrigin", fillOrigin);
        r("fillAmount", fillAmount);
        r("fillClockwise", fillClockwise);
        r("preserveAspect", preserveAspect);
    }
};

}  // namespace sf
