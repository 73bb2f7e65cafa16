/*
 * Keeps the live cameras in a shared list and converts points between world, viewport and pixel
 * space for each of them. Awake and OnDestroy add and remove a camera, and the static lookups
 * filter that list when asked. World points are turned into the camera's frame, divided by the
 * half extents of the view at their depth, then scaled to pixels; the way back reverses those
 * steps. Matrices, points and rays share the same cached placement and corrected lens settings, so
 * they agree with each other.
 */
#include "platform/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/application.h"
#include "platform/core/log.h"
#include "platform/core/same_bits.h"

namespace sf {

SF_REGISTER(Camera);

namespace {

uint64_t nextSequence = 1;

// Disabling a camera does not take it off the list, so both lookups have to filter here.
bool Usable(const Camera* c) {
    return c->isActiveAndEnabled() && !c->isDestroyed() && !c->gameObject().isDestroyed();
}

// Never destroyed: cameras may unregister while the program shuts down.
std::vector<Camera*>& Registry() {
    static auto* cameras = new std::vector<Camera*>;
    return *cameras;
}

}  // namespace

// Numbered at construction, not in Awake, so the order holds even when cameras wake in another
// order.
Camera::Camera() : sequence_(nextSequence++) {}

Camera::~Camera() {
    // Does nothing if OnDestroy has already run, since registered_ is false by then.
    OnDestroy();
}

void Camera::Awake() {
    if (registered_) return;
    auto& reg = Registry();
    // Kept in creation order: `main` means the first one made.
    auto it = std::find_if(reg.begin(), reg.end(),
                           [this](Camera* c) { return c->sequence_ > sequence_; });
    // With 1 and 4 listed, camera 3 goes in before 4; with no higher number the iterator is the
    // end and this appends.
    reg.insert(it, this);
    registered_ = true;
}

void Camera::OnDestroy() {
    if (!registered_) return;
    auto& reg = Registry();
    reg.erase(std::remove(reg.begin(), reg.end(), this), reg.end());
    registered_ = false;
}

void Camera::OnEnable() {
    const std::string& name = gameObject().name();
    // The negated comparisons also catch NaN, which fails every ordering test. Nothing is
    // corrected here; the fields keep their values.
    if (!orthographic && !(fieldOfView > 0.0f && fieldOfView < 180.0f))
        Log::Warning(fmt::format("Camera '{}': field of view {} is outside 0 to 180 degrees", name,
                                 fieldOfView));
    if (!(nearClipPlane > 0.0f) || !(farClipPlane > nearClipPlane))
        Log::Warning(fmt::format("Camera '{}': clip planes {} to {} need 0 < near < far", name,
                                 nearClipPlane, farClipPlane));
    if (orthographic && !(orthographicSize > 0.0f))
        Log::Warning(fmt::format("Camera '{}': orthographic size {} is not positive", name,
                                 orthographicSize));
}

Camera* Camera::main() {
    Camera* first = nullptr;
    for (Camera* c : Registry()) {
        if (!Usable(c)) continue;
        if (c->CompareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (Usable(c)) out.push_back(c);
    return out;
}

int Camera::pixelWidth() const {
    // At least 1, so aspect() and ScreenToViewportPoint never divide by zero.
    return std::max(1, pixelWidth_ > 0 ? pixelWidth_ : Screen::width);
}

int Camera::pixelHeight() const {
    return std::max(1, pixelHeight_ > 0 ? pixelHeight_ : Screen::height);
}

void Camera::SetPixelSize(int width, int height) {
    pixelWidth_ = std::max(0, width);
    pixelHeight_ = std::max(0, height);
}

// Unusable settings fall back to the nearest usable ones; OnEnable has warned about them.
float Camera::Near() const {
    return nearClipPlane > 0.0f ? nearClipPlane : 0.01f;
}

float Camera::Far() const {
    // Measured from the corrected near plane: near 0.3 with far 0.1 gives 1.3.
    return farClipPlane > Near() ? farClipPlane : Near() + 1.0f;
}

float Camera::TanHalfFov() const {
    auto& kept = tanHalfFov_;
    // Keyed on the field as set, before clamping, because it is public and can change without
    // notice.
    if (kept.kept && SameBits(kept.fieldOfView, fieldOfView)) return kept.tan;
    // std::clamp would let NaN through, hence the finite test first. 200 becomes 179.
    const float fov = std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 0.01f, 179.0f) : 60.0f;
    kept = {fieldOfView, std::tan(glm::radians(fov) * 0.5f), true};
    return kept.tan;
}

const Camera::Place& Camera::WorldPlace() const {
    const Transform& t = transform();
    if (!chain_.Keep(t)) place_ = {t.position(), t.rotation()};
    return place_;
}

float Camera::OrthoSize() const {
    return orthographicSize > 0.0f ? orthographicSize : 1e-3f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    return glm::inverse(cameraToWorldMatrix());
}

glm::mat4 Camera::cameraToWorldMatrix() const {
    const Place& t = WorldPlace();
    // The object looks along +Z but camera space along -Z. The flip applies first, so camera-space
    // (0, 0, -5) lands five units in front of the object.
    const glm::mat4 flipZ = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
    return glm::translate(glm::mat4(1.0f), t.position) * glm::mat4_cast(t.rotation) * flipZ;
}

glm::mat4 Camera::projectionMatrix() const {
    const float a = aspect();
    if (orthographic) {
        const float s = OrthoSize();
        return glm::ortho(-s * a, s * a, -s, s, Near(), Far());
    }
    // Goes back from the tangent to the full angle, so the matrix uses the same clamped field of
    // view as the point conversions.
    return glm::perspective(2.0f * std::atan(TanHalfFov()), a, Near(), Far());
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const Place& t = WorldPlace();
    const glm::vec3 local = glm::inverse(t.rotation) * (world - t.position);
    float halfH = OrthoSize();
    if (!orthographic) {
        // Keeps the division finite at the camera's own depth. Behind the camera z stays negative,
        // so halfH does too and x and y come out mirrored; callers must check the returned z.
        const float z = std::abs(local.z) > 1e-12f ? local.z : 1e-12f;
        halfH = z * TanHalfFov();
    }
    const float halfW = halfH * aspect();
    return {0.5f + 0.5f * local.x / halfW, 0.5f + 0.5f * local.y / halfH, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ViewportToLocal(const glm::vec3& v) const {
    const float halfH = orthographic ? OrthoSize() : v.z * TanHalfFov();
    const float halfW = halfH * aspect();
    // With a 90 degree view, aspect 1 and depth 10, halfH is 10, so viewport x 0.75 gives local x
    // 5.
    return {(2.0f * v.x - 1.0f) * halfW, (2.0f * v.y - 1.0f) * halfH, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    const Place& t = WorldPlace();
    return t.position + t.rotation * ViewportToLocal(viewport);
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& s) const {
    return {s.x / pixelWidth(), s.y / pixelHeight(), s.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& v) const {
    return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Ray Camera::ViewportPointToRay(const glm::vec3& viewport) const {
    // ViewportToWorldPoint's sum.
    const Place& t = WorldPlace();
    const glm::vec3 origin =
        t.position + t.rotation * ViewportToLocal({viewport.x, viewport.y, Near()});
    // Orthographic rays all run parallel to the view; perspective ones fan out from the camera's
    // position. Near() is above zero, so that difference is not a zero vector.
    return Ray(origin, orthographic ? t.rotation * glm::vec3(0, 0, 1) : origin - t.position);
}

Ray Camera::ScreenPointToRay(const glm::vec3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

}  // namespace sf
