#pragma once
// Colour helpers of the scene visuals.
#include "platform/core/field_traits.h"

namespace sf {

// Hue, saturation and value in [0, 1] to an opaque RGB colour.
Color HSVToRGB(float h, float s, float v);

class Utils {
  public:
    // A uniformly random hue at saturation s and value v.
    static Color RandomColor(float s, float v);
    // Full saturation and value, hue from the character code: n > 100 steps down by 100,
    // then hue n × 0.01.
    static Color GetColorFromChar(char32_t colorChar);
};

}  // namespace sf
