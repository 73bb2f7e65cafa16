/*
 * Maps engine voices onto a fixed set of mixer channels and sets their loudness. Play finds or
 * decodes the clip's chunk, starts it on a free channel and records the pairing both ways, in
 * channels_ by voice and in owners_ by channel. Later calls go through ChannelOf, which accepts a
 * pairing only while both sides agree. Play does nothing until Open has succeeded.
 */
#include "frontend/sdl/mixer_audio.h"

#include <algorithm>

#include "platform/audio/audio_clip.h"

namespace sf {

bool MixerAudio::Open(std::string& why) {
    if (!OpenSdl(why)) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0 ||
        Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        why = Mix_GetError();
        return false;
    }
    // One slot for each channel the mixer granted; 0 marks a channel without an owner.
    owners_.assign(static_cast<size_t>(Mix_AllocateChannels(48)), 0);
    open_ = true;
    return true;
}

MixerAudio::~MixerAudio() {
    if (!open_) return;
    // Channels may still be reading the chunks, so they stop before the chunks are freed.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudio::ChunkOf(const AudioClip& clip) {
    const std::string& key = clip.path().empty() ? clip.name() : clip.path();
    auto it = chunks_.find(key);
    if (it != chunks_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    if (!clip.bytes().empty())
        chunk = Mix_LoadWAV_RW(
            SDL_RWFromConstMem(clip.bytes().data(), static_cast<int>(clip.bytes().size())), 1);
    chunks_[key] = chunk;  // a clip that does not decode stays silent, tried once
    return chunk;
}

int MixerAudio::ChannelOf(VoiceId voice) const {
    auto it = channels_.find(voice);
    if (it == channels_.end()) return -1;
    const int ch = it->second;
    // A sound that ends by itself leaves its entries behind. Once another voice takes the channel
    // the owner differs, and the old voice gets -1 instead of control over the newcomer.
    return ch >= 0 && ch < static_cast<int>(owners_.size()) && owners_[ch] == voice ? ch : -1;
}

int MixerAudio::Volume(const VoiceState& s) const {
    float v = s.volume * master_;
    if (s.spatialBlend > 0.0f) {
        const float d = glm::length(s.position - listener_);
        const float span = std::max(s.maxDistance - s.minDistance, 1e-3f);
        // With distances 5 to 25, a voice 15 away gets near = 0.5; fully spatial it plays at half
        // volume, at blend 0.5 at three quarters.
        const float near = 1.0f - std::clamp((d - s.minDistance) / span, 0.0f, 1.0f);
        v *= 1.0f + (near - 1.0f) * std::clamp(s.spatialBlend, 0.0f, 1.0f);
    }
    return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME);
}

void MixerAudio::Play(VoiceId voice, const VoiceState& state) {
    if (!open_ || !state.clip) return;
    Mix_Chunk* chunk = ChunkOf(*state.clip);
    if (!chunk) return;
    const int ch = Mix_PlayChannel(-1, chunk, state.loop ? -1 : 0);
    if (ch < 0 || ch >= static_cast<int>(owners_.size())) return;  // every channel busy
    owners_[ch] = voice;
    channels_[voice] = ch;
    Mix_Volume(ch, Volume(state));
}

void MixerAudio::Stop(VoiceId voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) {
        Mix_HaltChannel(ch);
        owners_[ch] = 0;
    }
    channels_.erase(voice);
}

void MixerAudio::Update(VoiceId voice, const VoiceState& state) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Volume(ch, Volume(state));
}

void MixerAudio::Pause(VoiceId voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Pause(ch);
}

void MixerAudio::Resume(VoiceId voice) {
    if (const int ch = ChannelOf(voice); ch >= 0) Mix_Resume(ch);
}

}  // namespace sf
