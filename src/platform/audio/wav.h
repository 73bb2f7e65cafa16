#pragma once
// The RIFF/WAVE header: enough to know a sound's format and length without decoding it.
// Decoding is the audio frontend's job; it gets the file's bytes as they are.
#include <cstdint>
#include <span>
#include <string>

namespace sf {

struct WavFormat {
    static constexpr uint16_t kPcm = 1;
    static constexpr uint16_t kFloat = 3;
    static constexpr uint16_t kExtensible = 0xFFFE;

    uint16_t encoding = 0;  // kPcm or kFloat (an extensible header is resolved to its subformat)
    uint16_t channels = 0;
    uint32_t sampleRate = 0;
    uint16_t bitsPerSample = 0;
    uint16_t blockAlign = 0;  // bytes of one frame (one sample of every channel)
    size_t dataOffset = 0;    // where the sample data starts in the file
    size_t dataSize = 0;

    uint64_t frames() const { return blockAlign ? dataSize / blockAlign : 0; }
    double seconds() const { return sampleRate ? static_cast<double>(frames()) / sampleRate : 0.0; }
};

// Reads the header of a whole WAV file; returns "" or what is wrong with it.
std::string ParseWav(std::span<const uint8_t> file, WavFormat& out);

}  // namespace sf
