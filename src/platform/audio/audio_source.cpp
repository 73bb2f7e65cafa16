/*
 * Keeps the playback clock of a source: one main voice and a list of one-shots, whose positions
 * Advance moves on whether or not a backend is installed. Play, PlayOneShot and SetTime create
 * voices through Start, and the backend is told of each change as it happens. EndVoice only
 * informs the backend; its caller must then drop the voice. One paused_ flag covers the main voice
 * and the one-shots together.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace sf {

SF_REGISTER(AudioSource);

namespace {
// Frame times are floats; a sound whose end falls on a frame boundary ends on that frame.
constexpr double kEndSlack = 1e-6;
AudioBackend* Backend() {
    return AudioSystem::Get().backend;
}
}  // namespace

// Repeats the removal done in OnDestroy for a source that is deleted without it; removing an
// absent source changes nothing.
AudioSource::~AudioSource() {
    AudioSystem::Get().Remove(this);
}
void AudioSource::Awake() {
    AudioSystem::Get().Add(this);
}
void AudioSource::OnDestroy() {
    AudioSystem::Get().Remove(this);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

bool AudioSource::CanPlay(const AudioClipRef& c, const char* what) const {
    if (!c) {
        Log::Warning(fmt::format("AudioSource on '{}': {} without a clip", name(), what));
        return false;
    }
    if (!isActiveAndEnabled() || gameObject().isPrototype()) {
        Log::Warning(
            fmt::format("AudioSource on '{}': {} while disabled or inactive", name(), what));
        return false;
    }
    // Refused without a log line. This also keeps a length of 0 out of AdvanceVoice, where fmod by
    // 0 would give NaN.
    return c->length() > 0.0f;  // an empty clip is heard for no time at all
}

VoiceState AudioSource::StateOf(const Voice& v, bool looping) const {
    VoiceState s;
    // A raw pointer: the voice's own clip reference keeps it alive, so a voice must be dropped
    // only after EndVoice.
    s.clip = v.clip.get();
    // The source's volume is read anew for each state, while the scale stays as it was when the
    // voice started.
    s.volume = mute ? 0.0f : volume * v.volumeScale;
    s.pitch = pitch;
    s.loop = looping;
    s.spatialBlend = spatialBlend;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.position = transform().position();
    s.time = v.position;
    return s;
}

AudioSource::Voice AudioSource::Start(const AudioClipRef& c, float volumeScale, double position,
                                      bool looping) {
    Voice v{c, AudioSystem::Get().NewVoice(), position, volumeScale, Time::frameCount};
    if (AudioBackend* b = Backend()) b->Play(v.id, StateOf(v, looping));
    return v;
}

void AudioSource::EndVoice(Voice& v) {
    if (AudioBackend* b = Backend()) b->Stop(v.id);
}

void AudioSource::Resume() {
    if (!paused_) return;
    paused_ = false;
    if (AudioBackend* b = Backend()) {
        if (main_) b->Resume(main_->id);
        for (auto& s : shots_) b->Resume(s.id);
    }
}

void AudioSource::Play() {
    if (!CanPlay(clip, "Play")) return;
    // Reached only once CanPlay agrees, so a refused Play leaves the current sound running.
    if (main_) EndVoice(*main_);
    main_.reset();
    // The pause is shared, so it must be lifted or Advance would hold the new voice still. Doing
    // it before Start means the backend gets Resume only for voices it already had.
    Resume();
    // Backward playback starts at the clip's end; from 0 it would be over at its first step.
    main_ = Start(clip, 1.0f, pitch < 0.0f ? clip->length() : 0.0, loop);
}

void AudioSource::PlayOneShot(const AudioClipRef& shot, float volumeScale) {
    if (!CanPlay(shot, "PlayOneShot")) return;
    Resume();
    shots_.push_back(Start(shot, volumeScale, pitch < 0.0f ? shot->length() : 0.0, false));
}

void AudioSource::Stop() {
    if (main_) EndVoice(*main_);
    for (auto& s : shots_) EndVoice(s);
    main_.reset();
    shots_.clear();
    paused_ = false;
}

void AudioSource::Pause() {
    if (paused_ || !isPlaying()) return;
    paused_ = true;
    if (AudioBackend* b = Backend()) {
        if (main_) b->Pause(main_->id);
        for (auto& s : shots_) b->Pause(s.id);
    }
}

void AudioSource::UnPause() {
    Resume();
}

void AudioSource::SetTime(float seconds) {
    if (!main_) return;
    const double len = main_->clip->length();
    const double t = std::isfinite(seconds) ? std::clamp<double>(seconds, 0.0, len) : 0.0;
    // A seek is a new voice, so a backend never has to follow a jump.
    AudioClipRef c = main_->clip;
    // The clip comes from the playing voice, not from the clip field, which may have changed since
    // Play. It is copied first because reset destroys the voice that holds it.
    EndVoice(*main_);
    main_.reset();
    main_ = Start(c, 1.0f, t, loop);
}

bool AudioSource::AdvanceVoice(Voice& v, double seconds, bool looping) {
    // The frame's time step covers time before the sound began, so counting it would cut the start
    // short.
    if (v.startFrame == Time::frameCount) return true;  // started during this frame
    const double len = v.clip->length();
    v.position += seconds * pitch;
    if (pitch > 0.0f && v.position >= len - kEndSlack) {
        if (!looping) return false;
        // Keeps the overshoot so that a loop does not drift: in a 2 s clip, 1.9 plus a step of 0.3
        // is 2.2 and wraps to 0.2.
        v.position = std::fmod(v.position, len);
        // A position just under the end, within the slack, passes through fmod unchanged; it is
        // moved to 0 so the same end is not met again on the next step.
        if (v.position >= len - kEndSlack) v.position = 0.0;
    } else if (pitch < 0.0f && v.position <= kEndSlack) {
        if (!looping) return false;
        // fmod keeps the sign of its first argument: in a 2 s clip, 0.1 less 0.3 is -0.2, which
        // wraps to 1.8.
        v.position = len + std::fmod(v.position, len);
    }
    return true;
}

void AudioSource::Advance(double seconds) {
    if (paused_) return;
    AudioBackend* b = Backend();
    if (main_) {
        if (AdvanceVoice(*main_, seconds, loop)) {
            if (b) b->Update(main_->id, StateOf(*main_, loop));
        } else {
            EndVoice(*main_);
            main_.reset();
        }
    }
    // The index moves on only when the voice stays, since erase shifts the next one into the same
    // slot.
    for (size_t i = 0; i < shots_.size();) {
        if (AdvanceVoice(shots_[i], seconds, false)) {
            if (b) b->Update(shots_[i].id, StateOf(shots_[i], false));
            ++i;
        } else {
            EndVoice(shots_[i]);
            shots_.erase(shots_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace sf
