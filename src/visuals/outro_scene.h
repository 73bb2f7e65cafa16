#pragma once
// Times an outro: it plays for a while, shows its fade cover, then loads the next scene of the
// chain. Both steps count game time.
#include <string>

#include "platform/core/component.h"

namespace sf {

class OutroScene : public Component {
    SF_COMPONENT(OutroScene)
  public:
    Ref<Object> _fade;  // optional full-screen cover
    float _startFadeTime = 2.5f;
    float _startNextSceneTime = 7.0f;
    std::string _nextSceneName = "Outro1";

    void Start() override;
    void StartFade();
    void LoadNextScene();

    template <class R>
    void Describe(R& r) {
        r("_fade", _fade);
        r("_startFadeTime", _startFadeTime, 2.5f);
        r("_startNextSceneTime", _startNextSceneTime, 7.0f);
        r("_nextSceneName", _nextSceneName, std::string("Outro1"));
        r.Method("StartFade", &OutroScene::StartFade);
        r.Method("LoadNextScene", &OutroScene::LoadNextScene);
    }
};

}  // namespace sf
