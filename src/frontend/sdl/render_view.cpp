/*
 * Takes a snapshot of a camera for one target size and answers geometric questions from it. Of
 * fills the matrices, axes, pixel scales and key; Outside and ToPixels then use only those stored
 * values, so a snapshot must be taken again when the camera or target changes.
 */
#include "frontend/sdl/render_view.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/transform.h"
#include "platform/render/camera.h"

namespace sf {
namespace {

// Takes the running hash in h, so calls can be chained over several fields; their order affects
// the result.
uint64_t Hash(const void* data, size_t bytes, uint64_t h) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace

RenderView RenderView::Of(const Camera& cam, int targetWidth, int targetHeight) {
    RenderView v;
    v.view = cam.worldToCameraMatrix();
    v.proj = cam.projectionMatrix();
    const Transform& t = cam.transform();
    v.eye = t.position();
    v.forward = t.forward();
    v.right = t.right();
    v.up = t.up();
    v.orthographic = cam.orthographic;
    v.nearZ = std::max(cam.nearClipPlane, 1e-3f);
    v.farZ = cam.farClipPlane;
    v.width = static_cast<float>(targetWidth);
    v.height = static_cast<float>(targetHeight);
    // With a 90 degree vertical field proj[1][1] is 1, so a 720 pixel high target gives 360 pixels
    // per unit at depth 1.
    v.focal = v.proj[1][1] * 0.5f * v.height;
    v.orthoScale = v.proj[1][1] * 0.5f * v.height;
    uint64_t h = 1469598103934665603ull;
    h = Hash(&v.view, sizeof v.view, h);
    h = Hash(&v.proj, sizeof v.proj, h);
    h = Hash(&v.width, sizeof v.width, h);
    h = Hash(&v.height, sizeof v.height, h);
    v.key = h;
    return v;
}

bool RenderView::Outside(const glm::vec3& c, float r) const {
    const glm::vec3 p = glm::vec3(view * glm::vec4(c, 1.0f));
    const float depth = -p.z;
    if (depth + r < nearZ || depth - r > farZ) return true;
    // Side planes from the projection: |x| <= depth × tan on each axis (perspective).
    const float sx = 1.0f / proj[0][0], sy = 1.0f / proj[1][1];
    if (orthographic) {
        return std::abs(p.x) - r > sx || std::abs(p.y) - r > sy;
    }
    const float nx = 1.0f / std::sqrt(1.0f + sx * sx), ny = 1.0f / std::sqrt(1.0f + sy * sy);
    // Distance of the centre outside the plane through the eye at slope s.
    if ((std::abs(p.x) - depth * sx) * nx > r) return true;
    if ((std::abs(p.y) - depth * sy) * ny > r) return true;
    return false;
}

SDL_FPoint RenderView::ToPixels(const glm::vec3& c) const {
    const glm::vec4 clip = proj * glm::vec4(c, 1.0f);
    // A w near zero would blow up the division; such a point lands in the middle of the target
    // instead.
    const float iw = std::abs(clip.w) > 1e-9f ? 1.0f / clip.w : 0.0f;
    return {(clip.x * iw * 0.5f + 0.5f) * width, (0.5f - clip.y * iw * 0.5f) * height};
}

}  // namespace sf
