#pragma once
// Sound through SDL_mixer: each engine voice plays on a mixer channel. Clips are decoded from
// their file bytes once and kept by path. Positioned voices fade with distance from the
// listener; pitch is not followed.

#include <map>
#include <string>
#include <vector>

#include "frontend/sdl/sdl_library.h"
#include "platform/audio/audio_backend.h"

namespace sf {

class MixerAudio : public AudioBackend {
  public:
    // Opens the audio device; false (and nothing to install) when there is none.
    bool Open(std::string& why);
    ~MixerAudio() override;

    void Play(VoiceId voice, const VoiceState& state) override;
    void Stop(VoiceId voice) override;
    void Update(VoiceId voice, const VoiceState& state) override;
    void Pause(VoiceId voice) override;
    void Resume(VoiceId voice) override;
    void SetMasterVolume(float volume) override { master_ = volume; }
    void SetListener(const glm::vec3& position, const glm::quat&) override { listener_ = position; }

  private:
    Mix_Chunk* ChunkOf(const AudioClip& clip);
    int ChannelOf(VoiceId voice) const;  // -1 when the voice no longer owns one
    int Volume(const VoiceState& state) const;

    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<VoiceId, int> channels_;
    std::vector<VoiceId> owners_;  // by channel
    float master_ = 1.0f;
    glm::vec3 listener_{0.0f};
};

}  // namespace sf
