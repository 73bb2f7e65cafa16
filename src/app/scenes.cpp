#include "app/scenes.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene_manager.h"

namespace sf {

void RegisterScenes() {
    // An empty stage; the runner starts here until the battle scenes exist.
    SceneManager::Register("Sandbox", [] {
        Object::Create("Main Camera");
        Log::Info("scene Sandbox ready");
    });
}

}  // namespace sf
