#pragma once
// Colours from the engine's floats (0..1) to SDL's bytes.
#include <glm/glm.hpp>

#include <algorithm>

#include "frontend/sdl/sdl_library.h"
#include "platform/core/field_traits.h"

namespace sf {

inline Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

inline SDL_Color ToSdl(const Color& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

inline SDL_Color ToSdl(const glm::vec3& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), 255};
}

}  // namespace sf
