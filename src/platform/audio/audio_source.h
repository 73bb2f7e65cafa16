#pragma once
// A sound player on a scene object. A sound lasts its clip's length divided by |pitch| in real
// time: playback advances with unscaled time after Update, so a paused game (time scale 0)
// keeps playing its sounds, and isPlaying() is true exactly as long as the sound is heard.
// A pitch of 0 holds the sound where it is (it stays "playing", silent); a negative pitch plays
// the clip backwards from its end. A looping clip plays until stopped.
//
// Play() restarts the source's own clip; PlayOneShot layers extra sounds on the source that do
// not loop and do not interrupt it. Stop() ends both. Disabling the source or its object stops
// it; enabling it plays its clip again when playOnAwake is set.
#include <optional>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/component.h"

namespace sf {

class AudioSource : public Component {
    SF_COMPONENT(AudioSource)
  public:
    AudioClipRef clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    template <class R>
    void Describe(R& r) {
        r("clip", clip);
        r("volume", volume);
        r("pitch", pitch);
        r("loop", loop);
        r("playOnAwake", playOnAwake);
        r("mute", mute);
        r("spatialBlend", spatialBlend);
        r("minDistance", minDistance);
        r("maxDistance", maxDistance);
        r.Method("Play", &AudioSource::Play);
        r.Method("Stop", &AudioSource::Stop);
        r.Method("Pause", &AudioSource::Pause);
        r.Method("UnPause", &AudioSource::UnPause);
    }

    ~AudioSource() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(const AudioClipRef& shot, float volumeScale = 1.0f);

    bool isPlaying() const { return !paused_ && (main_ || !shots_.empty()); }
    bool isPaused() const { return paused_; }
    // Position in the clip, seconds (0 when stopped).
    float time() const { return main_ ? static_cast<float>(main_->position) : 0.0f; }
    void SetTime(float seconds);

    // Engine: advances playback by `seconds` of real time (the audio system calls this).
    void Advance(double seconds);

  private:
    struct Voice {
        AudioClipRef clip;
        VoiceId id = 0;
        double position = 0.0;
        float volumeScale = 1.0f;
        int64_t startFrame = 0;
    };
    bool CanPlay(const AudioClipRef& c, const char* what) const;
    Voice Start(const AudioClipRef& c, float volumeScale, double position, bool looping);
    void Resume();
    VoiceState StateOf(const Voice& v, bool looping) const;
    bool AdvanceVoice(Voice& v, double seconds, bool looping);  // false when it ended
    void EndVoice(Voice& v);

    std::optional<Voice> main_;
    std::vector<Voice> shots_;
    bool paused_ = false;
};

}  // namespace sf
