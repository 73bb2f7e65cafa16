#include "battle/mobile.h"

#include "battle/character_manager.h"
#include "battle/manager.h"
#include "camera/cam_controller.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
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
            const float step = Time::deltaTime * CamController::movespeed;
            glm::vec3 move{0.0f};
            if (moveLeft) move.x -= step;
            if (moveRight) move.x += step;
            if (moveUp) move.y += step;
            if (moveDown) move.y -= step;
            if (move != glm::vec3(0.0f)) cam->transform().Translate(move, Space::Self);
        }
    if (Object* group = buttons.get()) group->SetActive(!Covered());
}

bool Mobile::Covered() const {
    const auto up = [](const Ref<Object>& o) { return o && o->activeInHierarchy(); };
    return up(Manager::StartMenu) || Manager::victory || Manager::gameOver ||
           up(Settings::settingsMenuStatic);
}

bool* Mobile::Held(const std::string& direction) {
    if (direction == "right") return &moveRight;
    if (direction == "left") return &moveLeft;
    if (direction == "up") return &moveUp;
    if (direction == "down") return &moveDown;
    return nullptr;
}

void Mobile::moveCameraButtonDown(const std::string& direction) {
    if (bool* f = Held(direction)) *f = true;
}

void Mobile::moveCameraButtonUp(const std::string& direction) {
    if (bool* f = Held(direction)) *f = false;
}

void Mobile::toggleDeployMode() {
    deployMode = !deployMode;
    Object* button = Object::Find("Deploy units button");
    Image* image = button ? button->GetComponent<Image>() : nullptr;
    if (deployMode) {
        if (image) image->color = {1, 0, 0, 1};
        if (CharacterManager::selectionMode)
            if (Object* manager = Object::Find("Manager"))
                if (auto* producer = manager->GetComponent<CharacterManager>())
                    producer->selectCharacters();
        camEnabled = false;
    } else {
        if (image) image->color = {1, 1, 1, 1};
        camEnabled = true;
    }
}

void Mobile::switchSelectionMode() {
    selectionModeMove = !selectionModeMove;
    if (Object* b = switchSelectionModeButton.get())
        if (auto* image = b->GetComponent<Image>())
            image->sprite = selectionModeMove ? moveUnits : selectUnits;
}

}  // namespace sf
