#pragma once
// A camera on a scene object: what it sees (perspective or orthographic), how the frame is
// cleared, and the conversions between world, screen and viewport points.
//
// Screen points are pixels with the origin at the bottom-left corner, y up; viewport points
// run from (0, 0) bottom-left to (1, 1) top-right. The z of a screen or viewport point is the
// depth in world units in front of the camera. The camera looks along its object's +Z with +Y
// up; its object's scale is ignored.
#include <glm/glm.hpp>

#include <vector>

#include "platform/core/chain_state.h"
#include "platform/core/component.h"
#include "platform/core/enum_limits.h"
#include "platform/core/ray.h"

namespace sf {

enum class CameraClearFlags : int32_t { Skybox = 0, SolidColor = 1, Depth = 2, Nothing = 3 };
SF_ENUM_LIMITS(CameraClearFlags, Skybox, Nothing);

class Camera : public Component {
    SF_COMPONENT(Camera)
  public:
    Camera();
    ~Camera() override;

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view's height in world units
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    Color backgroundColor{0.2f, 0.3f, 0.45f, 1.0f};
    float depth = 0.0f;  // drawing order: lower first
    int cullingMask = ~0;

    template <class R>
    void Describe(R& r) {
        r("fieldOfView", fieldOfView);
        r("nearClipPlane", nearClipPlane);
        r("farClipPlane", farClipPlane);
        r("orthographic", orthographic);
        r("orthographicSize", orthographicSize);
        r("clearFlags", clearFlags);
        r("backgroundColor", backgroundColor);
        r("depth", depth);
        r("cullingMask", cullingMask);
    }

    // The first enabled camera on an active object tagged "MainCamera", else the first enabled
    // camera, else nullptr (creation order).
    static Camera* main();
    // Enabled cameras on active objects, in creation order.
    static std::vector<Camera*> allCameras();

    // The target size in pixels: Screen::width/height unless set here (0 follows the screen).
    int pixelWidth() const;
    int pixelHeight() const;
    void SetPixelSize(int width, int height);
    float aspect() const { return static_cast<float>(pixelWidth()) / pixelHeight(); }

    // World to camera space, camera space looking down -Z (the renderer's convention).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 cameraToWorldMatrix() const;
    // Camera space to clip space, depth mapped to [-1, 1].
    glm::mat4 projectionMatrix() const;

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    // From the near plane through the point, into the scene.
    Ray ScreenPointToRay(const glm::vec3& screen) const;
    Ray ViewportPointToRay(const glm::vec3& viewport) const;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

  private:
    // Clip planes and angles that make a usable projection.
    float Near() const;
    float Far() const;
    float TanHalfFov() const;
    float OrthoSize() const;
    // Camera-local point (x right, y up, z forward) for a viewport point.
    glm::vec3 ViewportToLocal(const glm::vec3& viewport) const;
    // The camera's world position and rotation, worked out again only when its object or a
    // parent has moved, turned or scaled: the rig sits a few parents deep, and stands still
    // for most frames.
    struct Place {
        glm::vec3 position;
        glm::quat rotation;
    };
    const Place& WorldPlace() const;

    uint64_t sequence_;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    bool registered_ = false;
    mutable ChainState chain_;
    mutable Place place_{};
    mutable struct {
        float fieldOfView = 0.0f, tan = 0.0f;  // TanHalfFov for that field of view
        bool kept = false;
    } tanHalfFov_;
};

}  // namespace sf
