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
    // Set through setters: the interface keeps what it worked out from them (the drawing
    // order, the layouts) while no change is reported (World::SubtreeStateVersion).
    CanvasScaleMode uiScaleMode() const { return uiScaleMode_; }
    glm::vec2 referenceResolution() const { return referenceResolution_; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    float pixelScale() const { return pixelScale_; }
    int32_t sortingOrder() const { return sortingOrder_; }
    void SetUIScaleMode(CanvasScaleMode m) { SetStateField(uiScaleMode_, m); }
    void SetReferenceResolution(glm::vec2 r) { SetStateField(referenceResolution_, r); }
    void SetMatchWidthOrHeight(float m) { SetStateField(matchWidthOrHeight_, m); }
    void SetPixelScale(float s) { SetStateField(pixelScale_, s); }
    void SetSortingOrder(int32_t order) { SetStateField(sortingOrder_, order); }

    // Pixels per canvas unit for the current screen size.
    float scaleFactor() const;
    // The whole screen, in canvas units.
    UILayout rootLayout() const;

    void Awake() override;
    void OnDestroy() override;

    template <class R>
    void Describe(R& r) {
        r("uiScaleMode", uiScaleMode_);
        r("referenceResolution", referenceResolution_);
        r("matchWidthOrHeight", matchWidthOrHeight_);
        r("pixelScale", pixelScale_);
        r("sortingOrder", sortingOrder_);
    }

  private:
    CanvasScaleMode uiScaleMode_ = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution_{800.0f, 600.0f};
    float matchWidthOrHeight_ = 0.0f;
    float pixelScale_ = 1.0f;
    int32_t sortingOrder_ = 0;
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
