/*
 * Start hides the cover and books both later steps from the same moment, so with the defaults the
 * cover has 4.5 s on screen before the next scene loads.
 */
#include "visuals/outro_scene.h"

#include "platform/core/scene_manager.h"

namespace sf {

SF_REGISTER(OutroScene);

void OutroScene::Start() {
    if (Object* f = _fade.get()) f->SetActive(false);
    Invoke(&OutroScene::StartFade, _startFadeTime);
    Invoke(&OutroScene::LoadNextScene, _startNextSceneTime);
}

void OutroScene::StartFade() {
    if (Object* f = _fade.get()) f->SetActive(true);
}

void OutroScene::LoadNextScene() {
    SceneManager::LoadScene(_nextSceneName);
}

}  // namespace sf
