#pragma once
// A text label drawn in its rectangle. fontSize is in canvas units (scaled with the canvas);
// an empty font name means the default interface font.
#include <string>

#include "platform/core/enum_limits.h"
#include "platform/ui/graphic.h"

namespace sf {

enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
SF_ENUM_LIMITS(TextAnchor, UpperLeft, LowerRight);

enum class FontStyle : int32_t { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };
SF_ENUM_LIMITS(FontStyle, Normal, BoldAndItalic);

class Text : public Graphic {
    SF_COMPONENT(Text)
  public:
    Text() { color = {0.196f, 0.196f, 0.196f, 1.0f}; }

    std::string text;
    std::string font;
    int32_t fontSize = 14;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;

    template <class R>
    void Describe(R& r) {
        DescribeGraphic(r);
        r("text", text);
        r("font", font);
        r("fontSize", fontSize);
        r("fontStyle", fontStyle);
        r("alignment", alignment);
    }
};

}  // namespace sf
