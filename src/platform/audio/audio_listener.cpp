/*
 * Puts the audio system into the world when a listener awakes, even if no source exists yet.
 */
#include "platform/audio/audio_listener.h"

#include "platform/audio/audio_system.h"

namespace sf {

SF_REGISTER(AudioListener);

void AudioListener::Awake() {
    World::AddSystem(&AudioSystem::Get());
}

AudioListener* AudioListener::active() {
    return World::FindObjectOfType<AudioListener>();
}

}  // namespace sf
