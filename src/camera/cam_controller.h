#pragma once
// The free camera: on a desktop the keys (WASD and the arrows) pan it, the middle mouse button
// looks around and the wheel zooms; with the on-screen controls up ("Mobile" or "Mobile
// multiplayer" in the scene) one finger looks around and two fingers pinch to zoom, while those
// controls allow camera moves. The four speeds are shared statics, loaded by the settings menu.
#include "platform/core/component.h"

namespace sf {

class CamController : public Component {
    SF_COMPONENT(CamController)
  public:
    // Set by templates.
    bool multiplayer = false;
    // How far the zoom may take the camera along its own Z from where it started: the wheel
    // and the pinch stop there instead of flying through the ground or off into the sky.
    float _zoomIn = 40.0f;
    float _zoomOut = 60.0f;

    // State at run time.
    float rotationY = 0.0f;  // yaw, degrees
    float rotationX = 0.0f;  // pitch, degrees, within ±clampAngle once turned
    float zoom = 0.0f;       // distance zoomed in so far (negative: out)

    // Zero in a run until the settings menu loads them.
    static inline float movespeed = 0.0f;         // world units per second
    static inline float zoomSpeed = 0.0f;         // per wheel unit, or per pinched pixel
    static inline float mouseSensitivity = 0.0f;  // degrees per second per input unit
    static inline float clampAngle = 0.0f;        // largest pitch up or down, degrees

    void Start() override;
    void Update() override;
    // Turns by the given input amounts; a touch screen turns five times slower.
    void rotateCamera(float mouseX, float mouseY);

    template <class R>
    void Describe(R& r) {
        r("multiplayer", multiplayer);
        r("_zoomIn", _zoomIn, 40.0f);
        r("_zoomOut", _zoomOut, 60.0f);
        r.Method("rotateCamera", &CamController::rotateCamera);
    }

  private:
    void DesktopControl();
    void TouchControl();
    void Zoom(float amount);
    void SyncAngles();
};

}  // namespace sf
