/*
 * Hands the scene name set on this component to SceneManager when called.
 */
#include "ui/scene_loader.h"

#include "platform/core/scene_manager.h"

namespace sf {

SF_REGISTER(SceneLoader);

void SceneLoader::Load() {
    SceneManager::LoadScene(_sceneName);
}

}  // namespace sf
