/*
 * Turns touch button presses into camera panning, deploying and selection modes. Button handlers
 * only set flags, and Update applies the held directions each frame and decides which controls are
 * visible. The mode flags are static, one set per device, and camEnabled is kept opposite to
 * deployMode.
 */
#include "multiplayer/mobile_multiplayer.h"

#include "battle/mobile.h"
#include "camera/cam_controller.h"
#include "multiplayer/character_manager_multiplayer.h"
#include "multiplayer/game_manager_multiplayer.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "settings/settings.h"

namespace sf {

SF_REGISTER(MobileMultiplayer);

void MobileMultiplayer::Awake() {
    if (!Mobile::touchUI && !Input::touchSupported) gameObject().SetActive(false);
}

void MobileMultiplayer::Start() {
    // Both references are taken before the first Update can hide either object.
    switchSelectionModeButton = Object::Find("Switch selection mode button");
    buttons = Object::Find("Buttons");
}

void MobileMultiplayer::Update() {
    Object* group = buttons.get();
    if (GameManagerMultiplayer::Count() != 2) {
        if (group) group->SetActive(false);
        return;
    }
    if (camEnabled)
        if (Camera* cam = Camera::main()) {
            Transform& t = cam->transform();
            // Scaling by deltaTime keeps the speed independent of frame rate: 0.02 s at speed 10
            // moves 0.2. The offsets are turned by the camera's rotation, so the buttons follow
            // its own right and up axes, and opposite buttons cancel out.
            const float step = Time::deltaTime * CamController::movespeed;
            const glm::quat r = t.rotation();
            if (moveLeft) t.SetPosition(t.position() + r * glm::vec3(-step, 0, 0));
            if (moveRight) t.SetPosition(t.position() + r * glm::vec3(step, 0, 0));
            if (moveUp) t.SetPosition(t.position() + r * glm::vec3(0, step, 0));
            if (moveDown) t.SetPosition(t.position() + r * glm::vec3(0, -step, 0));
        }
    if (group) group->SetActive(!Covered());
    if (Object* b = switchSelectionModeButton.get())
        b->SetActive(CharacterManagerMultiplayer::selectionMode);
}

bool MobileMultiplayer::Covered() const {
    const Ref<Object>& menu = Settings::settingsMenuStatic;
    return GameManagerMultiplayer::battleEnded || (menu && menu->activeInHierarchy());
}

// Gives the flag for a direction, or null for one that has none, which both callers ignore.
bool* MobileMultiplayer::Held(const std::string& direction) {
    return TouchControls::HeldFlag(direction, moveRight, moveLeft, moveUp, moveDown);
}

void MobileMultiplayer::moveCameraButtonDown(const std::string& direction) {
    if (bool* f = Held(direction)) *f = true;
}

void MobileMultiplayer::moveCameraButtonUp(const std::string& direction) {
    if (bool* f = Held(direction)) *f = false;
}

void MobileMultiplayer::toggleDeployMode() {
    deployMode = !deployMode;
    TouchControls::PaintDeployButton(deployMode);
    if (deployMode) {
        // Turning deploy mode on while selection mode is active goes through the local army's
        // selectCharacters, found under the name OnStartLocalPlayer gives it.
        if (CharacterManagerMultiplayer::selectionMode)
            if (Object* o = Object::Find("GameManagerMultiplayer"))
                if (auto* army = o->GetComponent<CharacterManagerMultiplayer>())
                    army->selectCharacters();
    }
    // The camera buttons stop panning while taps are meant for deploying.
    camEnabled = !deployMode;
}

void MobileMultiplayer::switchSelectionMode() {
    selectionModeMove = !selectionModeMove;
    TouchControls::ShowSelectionMode(switchSelectionModeButton, selectionModeMove, moveUnits,
                                     selectUnits);
}

}  // namespace sf
