#include "app/scenes.h"

#include "app/campaign_scenes.h"
#include "app/castle_battle_scene.h"
#include "app/privacy_scene.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/resources.h"
#include "platform/core/scene_manager.h"
#include "platform/input/mouse_events.h"

namespace sf {

void BuildFromTemplate(const char* path) {
    if (Object* proto = Resources::Load(path)) Instantiate(proto);
}

void RegisterScenes() {
    // An empty stage for trying engine pieces by hand.
    SceneManager::Register("Sandbox", [] {
        Object::Create("Main Camera");
        Log::Info("scene Sandbox ready");
    });
    // The battle scene: the formation battle, or the castle battle of a chosen location.
    SceneManager::Register("Game", [] {
        if (CastleBattleChosen()) return BuildCastleBattle();
        BuildFromTemplate("Scenes/Game");
        MouseEvents::Enable();  // formation cells are tapped through their colliders
    });
    RegisterCampaignScenes();
    RegisterPrivacyScene();
    // The two-player battle, opened by `stickfield host` and `stickfield join`.
    SceneManager::Register("Multiplayer", [] { BuildFromTemplate("Scenes/Multiplayer"); });
}

}  // namespace sf
