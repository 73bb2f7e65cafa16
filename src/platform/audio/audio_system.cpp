/*
 * Runs the per-frame audio step: the master volume and listener pose go to the backend first, then
 * each live source advances by unscaled time and reports its voices. Sources enter and leave
 * through Add and Remove, and advance even with no backend installed.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>

#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/core/time.h"

namespace sf {

AudioSystem& AudioSystem::Get() {
    static auto* system =
        new AudioSystem;  // never destroyed: components may outlive statics at exit
    return *system;
}

void AudioSystem::Add(AudioSource* s) {
    // Runs for each source that awakes, so AddSystem has to accept a system it already holds.
    World::AddSystem(this);
    sources_.push_back(s);
}

void AudioSystem::Remove(AudioSource* s) {
    // Also sweeps out handles that have become empty.
    std::erase_if(sources_, [s](const Ref<AudioSource>& r) { return !r || r.Is(s); });
}

void AudioSystem::AfterUpdate() {
    if (backend) {
        if (AudioListener::volume != sentMasterVolume) {
            sentMasterVolume = AudioListener::volume;
            backend->SetMasterVolume(sentMasterVolume);
        }
        if (AudioListener* l = AudioListener::active())
            backend->SetListener(l->transform().position(), l->transform().rotation());
    }
    // A source may stop another from its clip's end; walk a copy (its room reused each frame).
    advancing_.assign(sources_.begin(), sources_.end());
    for (const auto& r : advancing_)
        if (AudioSource* s = r.get()) s->Advance(Time::unscaledDeltaTime);
}

void SetAudioBackend(AudioBackend* b) {
    auto& sys = AudioSystem::Get();
    sys.backend = b;
    sys.sentMasterVolume = -1.0f;
    if (b) {
        World::AddSystem(&sys);
        sys.sentMasterVolume = AudioListener::volume;
        // Sent at once rather than at the next AfterUpdate, so a voice started before then already
        // has the right level.
        b->SetMasterVolume(sys.sentMasterVolume);
    }
}

AudioBackend* GetAudioBackend() {
    return AudioSystem::Get().backend;
}

}  // namespace sf
