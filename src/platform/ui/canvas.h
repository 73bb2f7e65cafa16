#pragma once
// The root of a screen interface: everything below it is laid out in canvas units and drawn
// over the scene. The canvas fills the screen (Screen::width × Screen::height pixels).
//
// Scaling: with ScaleWithScreenSize (the default) one canvas unit is `scaleFactor()` pixels,
// chosen so the reference resolution fits the screen by its width (matchWidthOrHeight 0), its
// height (1) or a blend in between (geometric, so 0.5 between a wide and a tall screen keeps
// areas alike). ConstantPixelSize uses the fixed `pixelScale`.
//
// Canvases with a higher sortingOrder draw on top and take the pointer first; at equal order
// the later one is on top. A canvas inside another canvas is laid out and drawn as part of it.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/enum_limits.h"
#include "platform/ui/rect_transform.h"

namespace sf {

enum class CanvasScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
SF_ENUM_LIMITS(CanvasScaleMode, ConstantPixelSize, ScaleWithScreenSize);

class Canvas : public Component {
    SF_COMPONENT(Canvas)
  public:
    CanvasScaleMode uiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{800.0f, 600.0f};
    float matchWidthOrHeight = 0.0f;
    float pixelScale = 1.0f;
    int32_t sortingOrder = 0;

    // Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The whole screen, in canvas units.
    UILayout rootLayout() const;

    void Awake() override;
    void OnDestroy() override;

    template <class R>
    void Describe(R& r) {
        r("uiScaleMode", uiScaleMode);
        r("referenceResolution", referenceResolution);
        r("matchWidthOrHeight", matchWidthOrHeight);
        r("pixelScale", pixelScale);
        r("sortingOrder", sortingOrder);
    }

  private:
    // What the last screen-size scale was worked out from, and the result.
    struct ScaleInputs {
        int width = -1, height = -1;
        glm::vec2 reference{0.0f};
        float match = 0.0f;
        bool operator==(const ScaleInputs&) const = default;
    };
    mutable ScaleInputs scaleInputs_;
    mutable float scale_ = 1.0f;
};

}  // namespace sf
