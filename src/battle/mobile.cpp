/*
 * Button handlers set the four held flags and the two mode switches, and the update each frame
 * turns the held flags into camera movement. The same update hides the button group while a menu
 * or a result covers the battle. Deploy mode and camera movement exclude each other, since each
 * toggle sets camEnabled to the opposite of deployMode.
 */
#include "battle/mobile.h"

#include "battle/character_manager.h"
#include "battle/manager.h"
#include "camera/cam_controller.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "settings/settings.h"

namespace sf {

SF_REGISTER(Mobile);

void Mobile::Awake() {
    if (!touchUI && !Input::touchSupported) gameObject().SetActive(false);
}

void Mobile::Start() {
    switchSelectionModeButton = Object::Find("Switch selection mode button");
}

void Mobile::Update() {
    if (camEnabled)
        if (Camera* cam = Camera::main()) {
            // Scaled by the frame time so that speed does not depend on frame rate: at movespeed
            // 10, a 0.02 s frame moves the camera 0.2.
            const float step = Time::deltaTime * CamController::movespeed;
            glm::vec3 move{0.0f};
            if (moveLeft) move.x -= step;
            if (moveRight) move.x += step;
            if (moveUp) move.y += step;
            if (moveDown) move.y -= step;
            // Opposite buttons held together cancel to zero, and the camera is then left alone.
            if (move != glm::vec3(0.0f)) cam->transform().Translate(move, Space::Self);
        }
    if (Object* group = buttons.get()) group->SetActive(!Covered());
}

bool Mobile::Covered() const {
    // An unset reference counts as not showing.
    const auto up = [](const Ref<Object>& o) { return o && o->activeInHierarchy(); };
    return up(Manager::StartMenu) || Manager::victory || Manager::gameOver ||
           up(Settings::settingsMenuStatic);
}

bool* Mobile::Held(const std::string& direction) {
    return TouchControls::HeldFlag(direction, moveRight, moveLeft, moveUp, moveDown);
}

void Mobile::moveCameraButtonDown(const std::string& direction) {
    if (bool* f = Held(direction)) *f = true;
}

void Mobile::moveCameraButtonUp(const std::string& direction) {
    if (bool* f = Held(direction)) *f = false;
}

void Mobile::toggleDeployMode() {
    deployMode = !deployMode;
    TouchControls::PaintDeployButton(deployMode);
    if (deployMode) {
        // Only a selection mode already on when deploy mode starts calls the producer; without the
        // object or its component this step is skipped.
        if (CharacterManager::selectionMode)
            if (Object* manager = Object::Find("Manager"))
                if (auto* producer = manager->GetComponent<CharacterManager>())
                    producer->selectCharacters();
    }
    camEnabled = !deployMode;
}

void Mobile::switchSelectionMode() {
    selectionModeMove = !selectionModeMove;
    TouchControls::ShowSelectionMode(switchSelectionModeButton, selectionModeMove, moveUnits,
                                     selectUnits);
}

}  // namespace sf
