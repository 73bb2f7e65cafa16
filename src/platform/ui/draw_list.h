#pragma once
// What the renderer draws of the canvases this frame, bottom first: every enabled image and
// non-empty text of every drawing canvas (canvases by sorting order, then each canvas's
// objects parents first, siblings in order), then the rows of an open drop-down list on top.
// Items are copies, safe to keep for the frame. Invisible items (alpha 0) are left out.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/field_traits.h"
#include "platform/ui/image.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace sf {

enum class UIDrawKind : int32_t { Image, Text, ListRow };

struct UIDrawItem {
    UIDrawKind kind = UIDrawKind::Image;
    Ref<Object> object;  // the graphic's object; the drop-down's for list rows
    int32_t sortingOrder = 0;
    Rect rect;    // screen pixels, origin at the bottom left
    Color color;  // colour × widget tint × fade × canvas groups' alpha; a row's background

    // Images.
    SpriteRef sprite;  // the state's picture when a button swaps pictures
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int32_t fillOrigin = 0;
    float fillAmount = 1.0f;
    bool fillClockwise = true;
    bool preserveAspect = false;

    // Texts and list rows.
    std::string text;
    std::string font;
    float fontSize = 0.0f;  // pixels
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    Color textColor{0.0f};  // list rows only; a text's colour is `color`
    bool chosen = false;    // list rows: the drop-down's current value

    // The object's enabled outline, if any.
    bool outline = false;
    Color outlineColor{0.0f};
    glm::vec2 outlineDistance{0.0f};  // pixels
};

// Brings widget looks up to date, then lists what to draw.
std::vector<UIDrawItem> CollectUIDrawList();
// The same into `out` (cleared first), keeping its storage from frame to frame.
void CollectUIDrawList(std::vector<UIDrawItem>& out);

}  // namespace sf
