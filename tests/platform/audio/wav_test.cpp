// Reading the WAV header: format and length from good files, a clear reason for bad ones.
#include <gtest/gtest.h>

#include "platform/audio/wav.h"
#include "wav_bytes.h"

namespace sf {
namespace {

using test::Chunk;
using test::MakeWav;
using test::WavSpec;

TEST(WavHeader, LengthComesFromRateChannelsBitsAndDataSize) {
    struct Case {
        const char* what;
        WavSpec spec;
        double seconds;
    };
    // 88200 bytes at 4 bytes a frame are 22050 frames, half a second at 44100 Hz.
    WavSpec stereo16{.channels = 2, .sampleRate = 44100, .bits = 16, .dataBytes = 44100 * 4 / 2};
    WavSpec mono8{.sampleRate = 22050, .bits = 8, .dataBytes = 22050 * 3};
    // 48000 bytes of 4-byte mono samples are 12000 frames, a quarter second at 48000 Hz.
    WavSpec float32{.encoding = 3, .sampleRate = 48000, .bits = 32, .dataBytes = 48000 * 4 / 4};
    // Stereo at 24 bits takes 6 bytes a frame, so 8000 * 6 bytes are one second at the default
    // rate. The 40-byte fmt chunk makes MakeWav add the extension that names PCM as the real
    // encoding.
    WavSpec extensible{
        .encoding = 0xFFFE, .channels = 2, .bits = 24, .dataBytes = 8000 * 6, .fmtSize = 40};
    // An odd-sized chunk before "fmt " is padded; a half frame at the end is not a frame.
    WavSpec padded{.dataBytes = 8001, .before = Chunk("LIST", {'a', 'b', 'c'})};
    // The trailing chunk claims 65535 bytes and has one. The data chunk before it is whole, so the
    // file must still be read.
    WavSpec damagedTail{.after = {'J', 'U', 'N', 'K', 0xff, 0xff, 0, 0, 1}};
    const Case cases[] = {
        {"16-bit stereo", stereo16, 0.5}, {"8-bit mono", mono8, 3.0},
        {"float", float32, 0.25},         {"extensible 24-bit", extensible, 1.0},
        {"padded chunk", padded, 0.5},    {"damaged trailing chunk", damagedTail, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto file = MakeWav(c.spec);
        WavFormat f;
        ASSERT_EQ(ParseWav(file, f), "");
        EXPECT_DOUBLE_EQ(f.seconds(), c.seconds);
        EXPECT_EQ(f.channels, c.spec.channels);
        EXPECT_EQ(f.sampleRate, c.spec.sampleRate);
        // dataSize is the size as written, even with a half frame: the padded case keeps 8001
        // here, while its length counts 4000 whole frames of 2 bytes.
        EXPECT_EQ(f.dataSize, c.spec.dataBytes);
        // The data header is a 4-byte tag and a 4-byte size, so its 'd' lies 8 bytes before the
        // samples.
        EXPECT_EQ(file[f.dataOffset - 8], 'd');  // the offset points just past the data header
    }
}

TEST(WavHeader, MalformedFilesSayWhatIsWrong) {
    auto truncated = MakeWav({});
    // The data chunk comes last and its size field is untouched, so it still says 16000 while
    // 15990 bytes are left.
    truncated.resize(truncated.size() - 10);
    auto notWave = MakeWav({});
    // The form tag starts at byte 8 and the RIFF tag at byte 0, so each of these two files spoils
    // one check.
    notWave[8] = 'A';
    auto notRiff = MakeWav({});
    notRiff[0] = 'X';
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
        const char* error;
    };
    const Case cases[] = {
        {"empty", {}, "too short"},
        {"not RIFF", notRiff, "not a RIFF file"},
        {"not WAVE", notWave, "not WAVE"},
        {"no fmt", MakeWav({.withFmt = false}), "no \"fmt \" chunk"},
        {"no data", MakeWav({.withData = false}), "no \"data\" chunk"},
        {"short fmt", MakeWav({.fmtSize = 12}), "too short"},
        {"data past end", truncated, "\"data\" chunk says 16000 bytes but only 15990 follow"},
        {"compressed", MakeWav({.encoding = 2, .bits = 4}), "unsupported encoding 2"},
        {"no channels", MakeWav({.channels = 0}), "no channels"},
        {"zero rate", MakeWav({.sampleRate = 0}), "sample rate of 0"},
        {"odd bits", MakeWav({.bits = 12}), "12 bits"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WavFormat f;
        const std::string err = ParseWav(c.file, f);
        // Only a fragment is looked for, so the wording around it may change without breaking the
        // test.
        EXPECT_NE(err.find(c.error), std::string::npos) << err;
    }
}

}  // namespace
}  // namespace sf
