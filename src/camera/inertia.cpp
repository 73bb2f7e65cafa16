/*
 * Turns pointer movement into a speed and shifts refObject by it along the rig's own X, frame by
 * frame. Update runs the mouse scheme in the editor and the touch scheme elsewhere; both keep the
 * drag state, the current speed and a smoothed avgSpeed in the same fields. The limits are tested
 * on this object's own position while MoveRef moves refObject, so they work when this object rides
 * on that rig.
 */
#include "camera/inertia.h"

#include <algorithm>
#include <limits>

#include "platform/core/application.h"
#include "platform/core/same_bits.h"
#include "platform/core/time.h"

namespace sf {

SF_REGISTER(Inertia);

namespace {
glm::vec3 Blend(const glm::vec3& from, const glm::vec3& to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}
}  // namespace

bool Inertia::InSwipeZone(const glm::vec3& p) {
    // On a 1000 by 500 screen this means x above 100 and y below 425, with y counted from the
    // bottom.
    return p.x / static_cast<float>(Screen::width) > 0.1f &&
           p.y / static_cast<float>(Screen::height) < 0.85f;
}

namespace {
// Adding 10 or taking 7 leaves it infinite, so without its marker a castle test answers false.
constexpr float kOpen = std::numeric_limits<float>::infinity();
}  // namespace

bool Inertia::CameraNearEnemyCastle() const {
    return CameraX() > MarkerX(_maxXPos, maxMarker_, kOpen) - 7.0f;
}
bool Inertia::CameraNearPlayerCastle() const {
    return CameraX() < MarkerX(_minXPos, minMarker_, -kOpen) + 10.0f;
}

void Inertia::Start() {
    dragging = false;
    Instance = this;
}

void Inertia::Update() {
    if (Application::isEditor())
        MouseMode();
    else
        TouchMode();
}

void Inertia::MoveRef(float dx) {
    Object* rig = refObject.get();
    if (!rig) return;
    Transform& t = rig->transform();
    // Keep stands first because it also stores the chain: were the step compared first, a changed
    // step would skip the storing and a later frame would compare with an old chain.
    if (rigBefore_.Keep(t) && SameBits(dx, lastStep_)) {
        t.SetLocalPosition(rigAfter_);  // counts as a move, as the translation does
        return;
    }
    t.Translate({dx, 0.0f, 0.0f}, Space::Self);
    lastStep_ = dx;
    rigAfter_ = t.localPosition();
}

namespace {
// On a touch screen the first touch is the pointer, and a touch beginning is the button press.
glm::vec3 PointerPosition() {
    if (Input::touchCount() > 0) return glm::vec3(Input::GetTouch(0).position, 0.0f);
    return Input::mousePosition();
}
bool PointerWentDown() {
    return Input::GetMouseButtonDown(0) ||
           (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began);
}
}  // namespace

void Inertia::TouchMode() {
    const bool inZone = InSwipeZone(PointerPosition());
    const float minX = MarkerX(_minXPos, minMarker_, -kOpen);
    const float maxX = MarkerX(_maxXPos, maxMarker_, kOpen);
    const float t = Time::deltaTime;

    // The camera's place is read once (it sits deep in the rig) and again only after a snap.
    float cameraX = CameraX();
    if (inZone && PointerWentDown()) dragging = true;
    if (Input::touchCount() == 1 && dragging && inZone) {
        theTouch = Input::GetTouch(0);
        speed = {theTouch.deltaPosition.x, theTouch.deltaPosition.y, 0.0f};
        // Within 100 units of an end the average restarts from zero each frame, so a release there
        // glides slowly: a speed of 50 in a frame of 0.02 s leaves 1.
        if (cameraX < minX + 100.0f) avgSpeed = glm::vec3(0.0f);
        glm::vec3 start = avgSpeed;
        if (cameraX > maxX - 100.0f) {
            avgSpeed = glm::vec3(0.0f);
            start = glm::vec3(0.0f);
        }
        avgSpeed = Blend(start, speed, t);
    } else {
        // A second finger inside the zone does not end the drag; the speed just fades until one
        // finger is left.
        if ((Input::touchCount() == 0 || !inZone) && dragging) {
            dragging = false;
            speed = avgSpeed;
        }
        speed = Blend(speed, glm::vec3(0.0f), t);
    }

    auto snapTo = [&](float x) {
        speed.x = 0.0f;
        avgSpeed = glm::vec3(0.0f);
        glm::vec3 p = transform().position();
        p.x = x;
        transform().SetPosition(p);
        cameraX = CameraX();
    };
    // A positive speed scrolls towards smaller X, so that is the sign that leads past minX.
    if (cameraX < minX && speed.x > 0.0f) snapTo(minX);
    if (cameraX > maxX && speed.x < 0.0f) snapTo(maxX);

    // One pixel of finger movement is 0.1 world units, per frame; a step that would reach
    // either marker is skipped whole.
    const float step = speed.x * -0.1f;
    // With minX 0 and the camera at 2, a speed of 30 gives a step of -3 and a next of -1, so the
    // rig stays put.
    const float next = cameraX + step;
    if (minX < next && next < maxX) MoveRef(step);
}

void Inertia::MouseMode() {
    const glm::vec3 pointer = Input::mousePosition();
    const bool inZone = InSwipeZone(pointer);
    if (Input::GetMouseButtonUp(0) || !inZone) dragging = false;
    if (inZone && Input::GetMouseButtonDown(0)) dragging = true;
    if (Input::GetMouseButton(0) && dragging) {
        speed = {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"), 0.0f};
        avgSpeed = Blend(avgSpeed, speed, Time::deltaTime * 5.0f);
    } else {
        if (!Input::GetMouseButton(0) && dragging) {
            dragging = false;
            speed = avgSpeed;
        }
        speed = Blend(speed, glm::vec3(0.0f), Time::deltaTime * lerpSpeed);
    }
    // The place is tested before the move, so one step can carry the camera past a marker; it then
    // stops there, without the snap of touch mode.
    if (CameraX() < MarkerX(_minXPos, minMarker_, -kOpen) && speed.x > 0.0f) speed.x = 0.0f;
    if (CameraX() > MarkerX(_maxXPos, maxMarker_, kOpen) && speed.x < 0.0f) speed.x = 0.0f;
    MoveRef(-speed.x);
}

}  // namespace sf
