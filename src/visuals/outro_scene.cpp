#include "visuals/outro_scene.h"

#include <algorithm>

#include "platform/core/scene_manager.h"
#include "platform/core/time.h"
#include "platform/ui/canvas_group.h"

namespace sf {

SF_REGISTER(OutroScene);
SF_REGISTER(FadeIn);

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

void FadeIn::OnEnable() {
    shown_ = 0.0f;
    Apply();
}

void FadeIn::Update() {
    shown_ += Time::deltaTime;
    Apply();
}

void FadeIn::Apply() {
    auto* group = gameObject().GetComponent<CanvasGroup>();
    if (!group) return;
    group->alpha = _duration > 0.0f ? std::clamp(shown_ / _duration, 0.0f, 1.0f) : 1.0f;
}

}  // namespace sf
