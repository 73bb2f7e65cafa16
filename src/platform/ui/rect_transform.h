#pragma once
// Where a widget sits on its canvas. Like a transform for the interface: the rectangle is placed
// relative to its parent's rectangle (the canvas's is the whole screen):
//   - anchorMin / anchorMax: corners of the anchor box, as fractions of the parent's rectangle;
//   - sizeDelta: the size minus the anchor box's size (the plain size when both anchors meet);
//   - pivot: the point, as a fraction of the own size, that anchoredPosition places;
//   - anchoredPosition: the pivot's offset from the anchor box's point at the same fraction.
// Sizes and offsets are in canvas units, which the canvas scales to pixels. The object's
// transform scale (x, y) scales the rectangle about its pivot; its position is not used.
// An object under a canvas without a RectTransform fills its parent's rectangle.
#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/ui/rect.h"

namespace sf {

class Canvas;

class RectTransform : public Component {
    SF_COMPONENT(RectTransform)
  public:
    const glm::vec2& anchorMin() const { return anchorMin_; }
    const glm::vec2& anchorMax() const { return anchorMax_; }
    const glm::vec2& pivot() const { return pivot_; }
    const glm::vec2& sizeDelta() const { return sizeDelta_; }
    const glm::vec2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchorMin(const glm::vec2& v) { SetStateField(anchorMin_, v); }
    void SetAnchorMax(const glm::vec2& v) { SetStateField(anchorMax_, v); }
    void SetPivot(const glm::vec2& v) { SetStateField(pivot_, v); }
    void SetSizeDelta(const glm::vec2& v) { SetStateField(sizeDelta_, v); }
    void SetAnchoredPosition(const glm::vec2& v) { SetStateField(anchoredPosition_, v); }

    // Pixels on the screen, origin at the bottom left, through the parents up to the canvas.
    Rect screenRect() const;

    template <class R>
    void Describe(R& r) {
        r("anchorMin", anchorMin_);
        r("anchorMax", anchorMax_);
        r("pivot", pivot_);
        r("sizeDelta", sizeDelta_);
        r("anchoredPosition", anchoredPosition_);
    }

  private:
    glm::vec2 anchorMin_{0.5f, 0.5f};
    glm::vec2 anchorMax_{0.5f, 0.5f};
    glm::vec2 pivot_{0.5f, 0.5f};
    glm::vec2 sizeDelta_{100.0f, 100.0f};
    glm::vec2 anchoredPosition_{0.0f, 0.0f};
};

// One rectangle of the layout: its lower-left corner on the screen, pixels per local unit on
// each axis (canvas scale times transform scales), and its size in local units.
struct UILayout {
    glm::vec2 origin{0.0f};
    glm::vec2 scale{1.0f};
    glm::vec2 size{0.0f};

    Rect screenRect() const;
    // The layout of a child placed by `rt` (nullptr: it fills this rectangle).
    UILayout Child(const RectTransform* rt, glm::vec2 localScale) const;
};

// Inline: the interface walks lay out every node several times a frame.
inline Rect UILayout::screenRect() const {
    // A mirrored rectangle still covers the same pixels.
    return Rect{origin.x, origin.y, scale.x * size.x, scale.y * size.y}.Unmirrored();
}

inline UILayout UILayout::Child(const RectTransform* rt, glm::vec2 localScale) const {
    glm::vec2 anchorMin{0.0f}, anchorMax{1.0f}, pivot{0.5f}, sizeDelta{0.0f}, position{0.0f};
    if (rt) {
        anchorMin = rt->anchorMin();
        anchorMax = rt->anchorMax();
        pivot = rt->pivot();
        sizeDelta = rt->sizeDelta();
        position = rt->anchoredPosition();
    }
    const glm::vec2 span = (anchorMax - anchorMin) * size;
    UILayout c;
    c.size = span + sizeDelta;
    const glm::vec2 pivotInParent = size * anchorMin + span * pivot + position;
    const glm::vec2 pivotOnScreen = origin + scale * pivotInParent;
    c.scale = scale * localScale;
    c.origin = pivotOnScreen - c.scale * (c.size * pivot);
    return c;
}

// The root canvas above `o` (the top-most one, `o` itself included), or nullptr.
Canvas* RootCanvasOf(const Object& o);
// Layout of any object: under its root canvas, or against the whole screen at one pixel per
// unit when it has none.
UILayout LayoutOf(const Object& o);
inline Rect ScreenRectOf(const Object& o) {
    return LayoutOf(o).screenRect();
}

}  // namespace sf
