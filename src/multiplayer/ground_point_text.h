#pragma once
// How the match's log lines write a point on the ground: "(x, z)" to a tenth, where a value
// that rounds to zero reads 0.0 whichever side of it the pick ray landed.
#include <fmt/format.h>
#include <glm/glm.hpp>

#include <cmath>
#include <string>

namespace sf {

inline std::string GroundPointText(const glm::vec3& p) {
    const auto tenth = [](float v) { return std::round(v * 10.0f) / 10.0f + 0.0f; };
    return fmt::format("({:.1f}, {:.1f})", tenth(p.x), tenth(p.z));
}

}  // namespace sf
