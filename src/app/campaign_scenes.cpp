#include "app/campaign_scenes.h"

#include "app/scenes.h"
#include "platform/core/scene_manager.h"

namespace sf {

void RegisterCampaignScenes() {
    // The title screen: battle, campaign, two players, settings, quit.
    SceneManager::Register("MainMenu", [] { BuildFromTemplate("Scenes/MainMenu"); });
    // The campaign's four zones and their locations.
    SceneManager::Register("Map", [] { BuildFromTemplate("Scenes/Map"); });
    // After the last locations: the campaign's ending, then back to the title.
    SceneManager::Register("Outro0", [] { BuildFromTemplate("Scenes/Outro0"); });
    SceneManager::Register("Outro1", [] { BuildFromTemplate("Scenes/Outro1"); });
}

}  // namespace sf
