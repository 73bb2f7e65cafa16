#pragma once
// A screen rectangle in pixels. Widget rectangles use the pointer's convention (origin at the
// bottom left, y up); the immediate-mode pass uses y down from the top left, and
// GUIToScreen / ScreenToGUI convert between the two for a screen `screenHeight` pixels tall.
#include <glm/glm.hpp>

namespace sf {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    glm::vec2 min() const { return {x, y}; }
    glm::vec2 size() const { return {width, height}; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Edges included, so two widgets that share an edge both report a pointer on it.
    bool Contains(glm::vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    bool operator==(const Rect&) const = default;
    // The same pixels with a positive width and height (a mirrored rectangle turned round).
    Rect Unmirrored() const {
        Rect r = *this;
        if (r.width < 0) {
            r.x += r.width;
            r.width = -r.width;
        }
        if (r.height < 0) {
            r.y += r.height;
            r.height = -r.height;
        }
        return r;
    }
};

inline Rect GUIToScreen(const Rect& r, float screenHeight) {
    return {r.x, screenHeight - r.y - r.height, r.width, r.height};
}
inline Rect ScreenToGUI(const Rect& r, float screenHeight) {
    return GUIToScreen(r, screenHeight);
}

}  // namespace sf
