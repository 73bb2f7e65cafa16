#pragma once
// A button's way to another scene: `Load` loads `_sceneName` at the end of the frame.
#include <string>

#include "platform/core/component.h"

namespace sf {

class SceneLoader : public Component {
    SF_COMPONENT(SceneLoader)
  public:
    std::string _sceneName;

    void Load();

    template <class R>
    void Describe(R& r) {
        r("_sceneName", _sceneName);
        r.Method("Load", &SceneLoader::Load);
    }
};

}  // namespace sf
