#pragma once
// What the main camera sees this frame, in the renderer's terms: camera space (looking down
// -z), clip space, the target's pixels, and a key that changes whenever any of them does.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>

#include "frontend/sdl/sdl_library.h"

namespace sf {

class Camera;

struct RenderView {
    glm::mat4 view{1.0f}, proj{1.0f};
    glm::vec3 eye{0.0f}, forward{0.0f, 0.0f, 1.0f}, right{1, 0, 0}, up{0, 1, 0};
    bool orthographic = false;
    float nearZ = 0.3f, farZ = 1000.0f;
    float width = 1.0f, height = 1.0f;  // target pixels
    float focal = 1.0f;                 // pixels per world unit at depth 1 (perspective)
    float orthoScale = 1.0f;            // pixels per world unit (orthographic)
    uint64_t key = 0;                   // hash of all of the above

    static RenderView Of(const Camera& cam, int targetWidth, int targetHeight);

    float Depth(const glm::vec3& world) const {
        return -(view[0][2] * world.x + view[1][2] * world.y + view[2][2] * world.z + view[3][2]);
    }
    // Pixels a world length covers at `depth`.
    float PixelsAt(float length, float depth) const {
        return orthographic ? length * orthoScale : length * focal / std::max(depth, nearZ);
    }
    // A sphere wholly outside the view (behind, beyond the far plane or off the sides).
    bool Outside(const glm::vec3& centre, float radius) const;
    // Camera-space point to target pixels (SDL: y down).
    SDL_FPoint ToPixels(const glm::vec3& cameraSpace) const;
};

}  // namespace sf
