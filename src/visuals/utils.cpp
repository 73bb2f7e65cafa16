/*
 * Turns hues into colours; both Utils helpers go through HSVToRGB.
 */
#include "visuals/utils.h"

#include <cmath>

#include "platform/core/random.h"

namespace sf {

Color HSVToRGB(float h, float s, float v) {
    // Wraps the hue into one turn: 1.25 becomes 0.25 and -0.25 becomes 0.75.
    h = h - std::floor(h);
    // Rounding can lift a tiny negative hue to exactly 1, which would otherwise land in a seventh
    // sector.
    if (h >= 1.0f) h = 0.0f;
    // Hue 0.25 at full saturation and value scales to 1.5, so sector 1 and f 0.5, giving {0.5, 1,
    // 0}.
    const float scaled = h * 6.0f;
    const int sector = static_cast<int>(scaled);
    const float f = scaled - sector;
    const float p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0:
            return {v, t, p, 1};
        case 1:
            return {q, v, p, 1};
        case 2:
            return {p, v, t, 1};
        case 3:
            return {p, q, v, 1};
        case 4:
            return {t, p, v, 1};
        default:
            return {v, p, q, 1};
    }
}

Color Utils::RandomColor(float s, float v) {
    return HSVToRGB(Random::Range(0.0f, 1.0f), s, v);
}

Color Utils::GetColorFromChar(char32_t colorChar) {
    // Code 250 steps down to 50, hue 0.5; code 200 stops at 100.
    long n = static_cast<long>(colorChar);
    while (n > 100) n -= 100;
    // Hue 1.0 is the same red as hue 0.
    return HSVToRGB(static_cast<float>(n) * 0.01f, 1.0f, 1.0f);
}

}  // namespace sf
