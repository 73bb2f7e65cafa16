#pragma once
// The star as the interface writes it (the font has the glyphs).
namespace sf {
inline constexpr const char* kStar = "\u2605";
inline constexpr const char* kEmptyStar = "\u2606";
}  // namespace sf
