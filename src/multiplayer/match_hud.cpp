#include "multiplayer/match_hud.h"

#include "multiplayer/game_manager_multiplayer.h"
#include "platform/ui/canvas_group.h"

namespace sf {

SF_REGISTER(MatchHud);

bool MatchHud::MatchOnScreen() const {
    const Object* overlay = _overlay.get();
    if (overlay && overlay->activeSelf()) return false;
    return GameManagerMultiplayer::Count() == 2 || GameManagerMultiplayer::battleEnded;
}

void MatchHud::Update() {
    wasOn_ = MatchOnScreen();
}

void MatchHud::LateUpdate() {
    // Both players may arrive in the network step between the two: wait for a frame whose
    // updates all saw the match.
    const bool shown = wasOn_ && MatchOnScreen();
    if (auto* group = GetComponent<CanvasGroup>()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->interactable = shown;
        group->SetBlocksRaycasts(shown);
    }
}

}  // namespace sf
