/*
 * Turns key, mouse and finger input into moves and turns of this object's transform. Update picks
 * the desktop or the touch scheme, and both end in rotateCamera and Zoom. Yaw, pitch and zoom
 * distance live in fields that the transform is written from, so when something else has turned
 * it, SyncAngles must read the angles back before the next turn or the view jumps.
 */
#include "camera/cam_controller.h"

#include <algorithm>

#include "camera/touch_controls.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace sf {

SF_REGISTER(CamController);

namespace {
// Euler angles come back in [0, 360); a pitch of 350 is 10 degrees up.
float Signed(float degrees) {
    // Without this the clamp in rotateCamera would take 350 for a steep downward pitch.
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}
}  // namespace

void CamController::Start() {
    SyncAngles();
    // Just the field turns here; the transform follows at the first rotateCamera. In multiplayer
    // the looks skip SyncAngles, which would overwrite this half turn.
    if (multiplayer && transform().position().x < 0.0f) rotationY += 180.0f;
}

void CamController::SyncAngles() {
    const glm::vec3 e = transform().localEulerAngles();
    rotationY = e.y;
    rotationX = Signed(e.x);
}

void CamController::Update() {
    if (!TouchControls::InUse()) return DesktopControl();
    if (TouchControls::CameraFree()) TouchControl();
}

void CamController::DesktopControl() {
    const float step = Time::deltaTime * movespeed;
    glm::vec3 move{0.0f};
    // With nothing held no key is (asking for one by name is a lookup).
    if (Input::anyKey()) {
        if (Input::GetKey("a") || Input::GetKey("left")) move.x -= step;
        if (Input::GetKey("d") || Input::GetKey("right")) move.x += step;
        if (Input::GetKey("w") || Input::GetKey("up")) move.y += step;
        if (Input::GetKey("s") || Input::GetKey("down")) move.y -= step;
    }
    // The battle's framing turns the camera too; a look starts from where it points now.
    if (Input::GetMouseButtonDown(2) && !multiplayer) SyncAngles();
    if (Input::GetMouseButton(2))
        rotateCamera(Input::GetAxis("Mouse X"), -Input::GetAxis("Mouse Y"));
    if (move != glm::vec3(0.0f)) transform().Translate(move, Space::Self);
    Zoom(Input::GetAxis("Mouse ScrollWheel") * Time::deltaTime * zoomSpeed);
}

void CamController::TouchControl() {
    const int n = Input::touchCount();
    if (n == 1) {
        const Touch t = Input::GetTouch(0);
        if (t.phase == TouchPhase::Began && !multiplayer) SyncAngles();
        rotateCamera(t.deltaPosition.x, -t.deltaPosition.y);
    } else if (n == 2) {
        const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
        const float before =
            glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        const float now = glm::distance(a.position, b.position);
        // Fingers 200 pixels apart that spread to 220 give -20 * -0.005, a move of 0.1 times
        // zoomSpeed.
        Zoom((before - now) * -0.005f * zoomSpeed);  // fingers spreading apart move it forward
    }
}

void CamController::Zoom(float amount) {
    // At zoom 38 with _zoomIn 40, an amount of 5 moves the camera by 2.
    const float next = std::clamp(zoom + amount, -_zoomOut, _zoomIn);
    if (next == zoom) return;
    transform().Translate({0.0f, 0.0f, next - zoom}, Space::Self);
    zoom = next;
}

void CamController::rotateCamera(float mouseX, float mouseY) {
    float f = Time::deltaTime * mouseSensitivity;
    if (TouchControls::InUse()) f *= 0.2f;
    rotationY += mouseX * f;
    rotationX += mouseY * f;
    // While clampAngle is still 0, this holds the pitch level.
    rotationX = std::clamp(rotationX, -clampAngle, clampAngle);
    transform().SetEulerAngles({rotationX, rotationY, 0.0f});
}

}  // namespace sf
