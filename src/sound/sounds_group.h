#pragma once
// A pool of sound players with variants: one call picks a random clip and starts it on every
// player of the pool that is idle right then; busy players keep what they play.
#include <vector>

#include "platform/audio/audio_source.h"

namespace sf {

class SoundsGroup : public Component {
    SF_COMPONENT(SoundsGroup)
  public:
    std::vector<AudioClipRef> _soundClips;
    std::vector<Ref<AudioSource>> _audioSource;

    void PlayRandomSound();
    void PlayRandomSound(float pitch);
    void PlayRandomSound(const glm::vec3& soundPosition);

    template <class R>
    void Describe(R& r) {
        r("_soundClips", _soundClips);
        r("_audioSource", _audioSource);
        r.Method("PlayRandomSound",
                 static_cast<void (SoundsGroup::*)()>(&SoundsGroup::PlayRandomSound));
    }

  private:
    template <class Each>
    void PlayOnIdle(Each&& each);
};

}  // namespace sf
