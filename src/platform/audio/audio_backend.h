#pragma once
// What makes sound heard. The engine decides when a sound starts and ends (headless timing is
// the truth for isPlaying); a backend, installed by the windowed frontend, mirrors that with
// real output. Without one everything runs silently.
//
// Each sound started by a source is a voice with its own id: Play, then Update once a frame
// while it lasts (volume, pitch, position may change), then Stop when it ends or is stopped.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sf {

class AudioClip;

using VoiceId = uint32_t;

struct VoiceState {
    const AudioClip* clip = nullptr;  // alive at least until the voice's Stop
    float volume = 1.0f;              // the source's volume × one-shot scale; 0 when muted
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 = flat 2D, 1 = fully positioned
    float minDistance = 1.0f, maxDistance = 500.0f;
    glm::vec3 position{0.0f};  // world position of the source
    double time = 0.0;         // position in the clip, seconds
};

class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual void Play(VoiceId voice, const VoiceState& state) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void Update(VoiceId, const VoiceState&) {}
    virtual void Pause(VoiceId) {}
    virtual void Resume(VoiceId) {}
    // The master volume (AudioListener::volume), sent when it changes and on install.
    virtual void SetMasterVolume(float) {}
    // The pose of the active listener, once a frame when there is one.
    virtual void SetListener(const glm::vec3&, const glm::quat&) {}
};

// Installs the backend (nullptr for none). Voices already playing are not replayed on it.
void SetAudioBackend(AudioBackend* backend);
AudioBackend* GetAudioBackend();

}  // namespace sf
