// Engine voices on mixer channels (the dummy audio driver): a stopped voice frees its
// channel, and stopping a voice that already ended leaves the channel's next voice alone.
#include <gtest/gtest.h>

#include "frontend/sdl/mixer_audio.h"
#include "platform/audio/audio_clip.h"

namespace sf {
namespace {

TEST(MixerAudio, VoicesOwnTheirChannelsUntilStopped) {
    MixerAudio audio;
    std::string why;
    if (!audio.Open(why)) GTEST_SKIP() << "no audio device: " << why;
    AudioClipRef clip = AudioClip::Load("Sounds/ButtonClick");
    ASSERT_TRUE(clip);
    VoiceState s;
    s.clip = clip.get();
    s.loop = true;

    audio.Play(1, s);
    audio.Play(2, s);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.Stop(1);
    EXPECT_EQ(Mix_Playing(-1), 1);

    // Voice 3 may take voice 1's old channel; a late Stop of voice 1 must not cut it.
    audio.Play(3, s);
    audio.Stop(1);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.Stop(2);
    audio.Stop(3);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

}  // namespace
}  // namespace sf
