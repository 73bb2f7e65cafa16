#pragma once
// A half-line from `origin` along `direction` (unit length; a zero direction stays zero and
// hits nothing). Shared by the physics queries and the camera.
#include <glm/glm.hpp>

#include <cmath>

namespace sf {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(Normalized(d)) {}

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

  private:
    static glm::vec3 Normalized(const glm::vec3& d) {
        const float len2 = glm::dot(d, d);
        return len2 > 0.0f ? d / std::sqrt(len2) : glm::vec3(0.0f);
    }
};

}  // namespace sf
