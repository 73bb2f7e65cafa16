/*
 * Registers the "Privacy" scene, whose builder instantiates one template by path.
 */
#include "app/privacy_scene.h"

#include "app/scenes.h"
#include "platform/core/scene_manager.h"

namespace sf {

void RegisterPrivacyScene() {
    SceneManager::Register("Privacy", [] { BuildFromTemplate("Scenes/Privacy"); });
}

}  // namespace sf
