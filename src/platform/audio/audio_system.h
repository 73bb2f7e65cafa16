#pragma once
// Engine side of audio: the live sources, advanced once a frame in the after-update step, and
// the installed backend. Added to the world when the first source or listener awakes.
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/handle.h"
#include "platform/core/world.h"

namespace sf {

class AudioSource;

class AudioSystem final : public EngineSystem {
  public:
    static AudioSystem& Get();
    void Add(AudioSource* s);
    void Remove(AudioSource* s);
    VoiceId NewVoice() { return ++lastVoice_; }

    AudioBackend* backend = nullptr;
    float sentMasterVolume = -1.0f;  // what the backend last heard; -1 = nothing yet

    void AfterUpdate() override;
    int order() const override { return 100; }  // after animators: their events start sounds

  private:
    std::vector<Ref<AudioSource>> sources_;
    std::vector<Ref<AudioSource>> advancing_;  // the frame's copy of sources_, kept for its room
    VoiceId lastVoice_ = 0;
};

}  // namespace sf
