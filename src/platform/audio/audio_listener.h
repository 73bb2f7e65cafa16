#pragma once
// The ears of the scene, usually on the main camera: positioned sounds are heard from the
// active listener's pose. `volume` is the master volume of all sound, 0 to 1.
#include "platform/core/component.h"

namespace sf {

class AudioListener : public Component {
    SF_COMPONENT(AudioListener)
  public:
    static inline float volume = 1.0f;

    void Awake() override;
    // The first active, enabled listener of the scene, or nullptr.
    static AudioListener* active();
};

}  // namespace sf
