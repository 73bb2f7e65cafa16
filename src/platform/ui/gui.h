#pragma once
// The immediate-mode pass: components draw with GUI calls from OnGUI, and the boxes of the
// current frame are collected for the renderer (and tests) to read. They are cleared just
// before each frame's OnGUI pass, so after World::Step they hold that frame's boxes.
//
// Coordinates here are pixels with the origin at the TOP left and y growing downwards (unlike
// the widgets and the pointer); GUIBox::screenRect has the same box with the origin at the
// bottom left.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_traits.h"
#include "platform/ui/rect.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"

namespace sf {

// Edges of a box's picture that keep their size when the box stretches (pixels).
struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;

    template <class R>
    void Describe(R& r) {
        r("left", left);
        r("right", right);
        r("top", top);
        r("bottom", bottom);
    }
};

struct GUIStyle {
    SpriteRef background;                           // stretched over the box when set
    Color backgroundColor{0.0f, 0.0f, 0.0f, 0.5f};  // tints the picture, or fills the box
    RectOffset border;
    Color textColor{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t fontSize = 0;  // 0: the default size
    TextAnchor alignment = TextAnchor::UpperCenter;

    template <class R>
    void Describe(R& r) {
        r("background", background);
        r("backgroundColor", backgroundColor);
        r("border", border);
        r("textColor", textColor);
        r("fontSize", fontSize);
        r("alignment", alignment);
    }
};

struct GUIBox {
    Rect rect;        // as given: origin top left, y down (negative sizes turned round)
    Rect screenRect;  // the same pixels, origin bottom left
    std::string text;
    GUIStyle style;
    Color tint;  // GUI::color when it was drawn
};

class GUI {
  public:
    // Tints everything drawn after it is set; it stays until changed.
    static inline Color color{1.0f, 1.0f, 1.0f, 1.0f};

    static void Box(const Rect& position, std::string_view text, const GUIStyle& style);
    static void Box(const Rect& position, std::string_view text = {});

    static const std::vector<GUIBox>& boxes();
    // Drops the collected boxes (the interface system calls it before each OnGUI pass).
    static void BeginFrame();
};

}  // namespace sf
