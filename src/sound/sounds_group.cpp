/*
 * Three overloads share PlayOnIdle and differ only in what they do to each player it starts.
 */
#include "sound/sounds_group.h"

#include "platform/core/random.h"

namespace sf {

SF_REGISTER(SoundsGroup);

// The clip is drawn once before the loop, so all idle players start the same one. `each` runs
// after Play, on started players only.
template <class Each>
void SoundsGroup::PlayOnIdle(Each&& each) {
    if (_soundClips.empty()) return;
    const AudioClipRef& clip = _soundClips[Random::Range(0, static_cast<int>(_soundClips.size()))];
    for (auto& ref : _audioSource) {
        AudioSource* player = ref.get();
        if (!player || player->isPlaying()) continue;
        player->clip = clip;
        player->Play();
        each(*player);
    }
}

void SoundsGroup::PlayRandomSound() {
    PlayOnIdle([](AudioSource&) {});
}

void SoundsGroup::PlayRandomSound(float pitch) {
    PlayOnIdle([pitch](AudioSource& p) { p.pitch = pitch; });
}

void SoundsGroup::PlayRandomSound(const glm::vec3& soundPosition) {
    PlayOnIdle([&](AudioSource& p) { p.transform().SetPosition(soundPosition); });
}

}  // namespace sf
