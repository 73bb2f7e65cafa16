// Clips by resource path: loading, caching, bad files, and clips as template fields.
#include "audio_test_fixture.h"
#include "platform/audio/audio_source.h"

namespace sf {
namespace {

// A component holding a pool of clip variants, as the game's sound groups do.
class ClipPool : public Component {
    SF_COMPONENT(ClipPool)
  public:
    std::vector<AudioClipRef> clips;
    // Describe names the field to whatever visitor it is given; the template test below relies on
    // this to fill clips from JSON.
    template <class R>
    void Describe(R& r) {
        r("clips", clips);
    }
};
SF_REGISTER(ClipPool);

class AudioClipTest : public test::AudioTest {};

TEST_F(AudioClipTest, LoadsByPathReadsLengthKeepsBytesAndCaches) {
    // Two 16-bit channels make 4 bytes a frame, so 22050 * 4 * 3 / 2 = 132300 bytes hold 33075
    // frames, which is 1.5 seconds at 22050 Hz.
    const auto bytes =
        test::MakeWav({.channels = 2, .sampleRate = 22050, .dataBytes = 22050 * 4 * 3 / 2});
    WriteSound("Sounds/Sword1", bytes);
    AudioClipRef clip = AudioClip::Load("Sounds/Sword1");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->name(), "Sword1");
    EXPECT_EQ(clip->path(), "Sounds/Sword1");
    EXPECT_FLOAT_EQ(clip->length(), 1.5f);
    EXPECT_EQ(clip->frequency(), 22050u);
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->bytes(), bytes);
    EXPECT_EQ(AudioClip::Load("Sounds/Sword1"), clip);  // one shared clip per path
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(AudioClipTest, MissingOrMalformedFileIsOneErrorLineAndAnEmptyHandle) {
    auto bad = test::MakeWav({});
    // Byte 8 begins the form tag, after "RIFF" and the 4-byte size. The RIFF tag stays intact, so
    // the failure has to come from the WAVE check.
    bad[8] = 'X';
    WriteSound("Sounds/Broken", bad);
    struct Case {
        const char* path;
        const char* fragment;
    };
    for (const Case& c : {Case{"Sounds/Nope", "no such file"}, Case{"Sounds/Broken", "not WAVE"}}) {
        SCOPED_TRACE(c.path);
        // Cleared for each case, so the count below covers the two loads of this path alone.
        log->lines.clear();
        EXPECT_FALSE(AudioClip::Load(c.path));
        EXPECT_FALSE(AudioClip::Load(c.path));  // not retried, not logged again
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_EQ(log->lines[0].level, LogLevel::Error);
        EXPECT_NE(log->lines[0].text.find(c.path), std::string::npos) << log->lines[0].text;
        EXPECT_NE(log->lines[0].text.find(c.fragment), std::string::npos) << log->lines[0].text;
    }
}

TEST_F(AudioClipTest, TemplateFieldsTakePathsAndABadSoundDoesNotSpoilTheTemplate) {
    WriteSound("Sounds/Sword1", test::MakeWav({}));
    // 4000 bytes at the default 8000 Hz, 16-bit mono, are 2000 frames or 0.25 seconds, the length
    // checked on clips[1].
    WriteSound("Sounds/Sword2", test::MakeWav({.dataBytes = 4000}));
    Object* proto = Resources::LoadFromText(R"({"name": "Board", "components": [
        {"type": "AudioSource", "clip": "Sounds/Sword1", "pitch": 1.2, "playOnAwake": false},
        {"type": "ClipPool", "clips": ["Sounds/Sword1", "Sounds/Sword2", "Sounds/Gone", null]}]})",
                                            "Board");
    ASSERT_TRUE(proto);
    // The missing sound costs one error line, yet the template still loads.
    EXPECT_EQ(log->Count("sound Sounds/Gone: no such file " + AudioClip::FilePath("Sounds/Gone")),
              1u);

    Object* board = Instantiate(proto);
    auto* source = board->GetComponent<AudioSource>();
    ASSERT_TRUE(source->clip);
    EXPECT_EQ(source->clip->name(), "Sword1");
    EXPECT_FLOAT_EQ(source->pitch, 1.2f);
    const auto& clips = board->GetComponent<ClipPool>()->clips;
    // A missing sound and a null each keep their place as an empty handle, so the list stays as
    // long as the template wrote it.
    ASSERT_EQ(clips.size(), 4u);
    EXPECT_EQ(clips[0], source->clip);  // copies share the loaded clip
    EXPECT_FLOAT_EQ(clips[1]->length(), 0.25f);
    EXPECT_FALSE(clips[2]);
    EXPECT_FALSE(clips[3]);

    log->lines.clear();
    // A number is the wrong kind of value, not a sound that cannot be found, so here the whole
    // template is refused.
    EXPECT_FALSE(Resources::LoadFromText(R"({"components": [{"type": "AudioSource", "clip": 5}]})",
                                         "Numbered"));
    EXPECT_TRUE(log->Contains("AudioSource.clip: expected a sound path text or null"));
}

TEST_F(AudioClipTest, MadeUpClipHasItsLengthAndPlayableBytes) {
    AudioClipRef clip = AudioClip::Create("beep", 0.75f, 8000, 2);
    EXPECT_EQ(clip->name(), "beep");
    EXPECT_FLOAT_EQ(clip->length(), 0.75f);
    WavFormat f;
    EXPECT_EQ(ParseWav(clip->bytes(), f), "");  // a frontend can decode it like a file
    // 0.75 s * 8000 Hz = 6000 frames; a frame covers both channels, so stereo doubles the bytes
    // and not this count.
    EXPECT_EQ(f.frames(), 6000u);
}

}  // namespace
}  // namespace sf
