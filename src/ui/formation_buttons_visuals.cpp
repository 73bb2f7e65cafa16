/*
 * Lays out a grid of tappable cells around its own position and passes a tapped cell on to
 * CharacterManager, which spawns a unit there. A tap travels from FormationButton::OnMouseDown
 * through the grid's Instance to OnPressButton, unless an open window or interface element blocks
 * it.
 */
#include "ui/formation_buttons_visuals.h"

#include "battle/game_factory.h"
#include "platform/input/mouse_events.h"
#include "platform/ui/event_system.h"
#include "services/notification_ui.h"
#include "services/privacy_policy.h"

namespace sf {

SF_REGISTER(FormationButtonsVisuals);
SF_REGISTER(FormationButton);

namespace {
constexpr float kCellSpacing = 4.0f;
}

void FormationButtonsVisuals::Start() {
    Instance = this;
    MouseEvents::Enable();  // cells are tapped through their colliders
    Buttons.clear();
    // Halves truncate, so an odd count loses a column or row.
    const int32_t hx = _buttonsX / 2;
    // With 5 rows the half is 2, so j runs from -2 to 1: four rows at offsets -8, -4, 0 and 4.
    const int32_t hz = _buttonsZ / 2;
    const glm::vec3 centre = transform().position();
    for (int32_t i = -hx; i < hx; ++i)
        for (int32_t j = -hz; j < hz; ++j) {
            const glm::vec3 offset(kCellSpacing * static_cast<float>(i), 0.0f,
                                   kCellSpacing * static_cast<float>(j));
            Buttons.push_back(GameFactory::CreateSceneObject(kCellTemplate, centre + offset,
                                                             glm::quat(1, 0, 0, 0)));
        }
}

// Shows the existing cells again without creating new ones; cells destroyed meanwhile are skipped.
void FormationButtonsVisuals::RestartButtons() {
    for (auto& b : Buttons)
        if (Object* o = b.get()) o->SetActive(true);
}

void FormationButtonsVisuals::HideButtons() {
    for (auto& b : Buttons)
        if (Object* o = b.get()) o->SetActive(false);
}

void FormationButtonsVisuals::OnPressButton(Object* buttonPosition) {
    if (CharacterManager* m = _characterManager.get()) m->SpawnCharacter(buttonPosition);
}

// Cells are hit through colliders in the world, so a tap on a window above them has to be filtered
// out here.
bool FormationButton::IsTapBlocked() {
    const PrivacyPolicy* privacy = PrivacyPolicy::Instance.get();
    if (privacy && privacy->IsUIActive()) return true;
    if (EventSystem::IsPointerOverGameObject()) return true;
    if (privacy && privacy->IsPolicyActive()) return true;
    const NotificationUI* notification = NotificationUI::Instance.get();
    return notification && notification->IsUIActive();
}

void FormationButton::OnMouseDown() {
    if (IsTapBlocked()) return;
    // The cell hands over its own object, whose place marks where to spawn.
    if (FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get())
        grid->OnPressButton(&gameObject());
}

}  // namespace sf
