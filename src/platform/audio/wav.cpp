/*
 * Walks the chunks of a RIFF file to fill a WavFormat, without reading the samples themselves.
 * ParseWav tests the signature and steps from chunk to chunk, ReadFmt decodes the format fields,
 * and Check judges them once the walk is over. Errors travel back as text, with an empty string
 * for success. After a failure the output may be partly filled and must not be used.
 */
#include "platform/audio/wav.h"

#include <fmt/format.h>

#include <cstring>

namespace sf {
namespace {

// Built byte by byte, so the result does not depend on the host's byte order or on the pointer's
// alignment.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
bool Is(const uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

std::string ReadFmt(const uint8_t* body, size_t size, WavFormat& out) {
    // The last field read below ends at byte 16, so a shorter body would be read past its end.
    if (size < 16) return fmt::format("\"fmt \" chunk of {} bytes is too short", size);
    out.encoding = U16(body);
    out.channels = U16(body + 2);
    out.sampleRate = U32(body + 4);
    out.blockAlign = U16(body + 12);
    out.bitsPerSample = U16(body + 14);
    if (out.encoding == WavFormat::kExtensible) {
        // The subformat GUID fills bytes 24 to 39, hence the minimum of 40.
        if (size < 40) return "extensible \"fmt \" chunk is too short";
        out.encoding = U16(body + 24);  // the first two bytes of the subformat GUID
    }
    return {};
}

std::string Check(const WavFormat& f) {
    if (f.encoding != WavFormat::kPcm && f.encoding != WavFormat::kFloat)
        return fmt::format("unsupported encoding {} (only PCM and float samples)", f.encoding);
    if (f.channels == 0) return "no channels";
    if (f.sampleRate == 0) return "a sample rate of 0";
    const uint16_t b = f.bitsPerSample;
    const bool sizeOk = f.encoding == WavFormat::kPcm ? (b == 8 || b == 16 || b == 24 || b == 32)
                                                      : (b == 32 || b == 64);
    if (!sizeOk) return fmt::format("unsupported sample size of {} bits", b);
    return {};
}

}  // namespace

std::string ParseWav(std::span<const uint8_t> file, WavFormat& out) {
    out = {};
    const uint8_t* p = file.data();
    const size_t n = file.size();
    if (n < 12) return fmt::format("too short for a RIFF header ({} bytes)", n);
    if (Is(p, "RIFX")) return "big-endian (RIFX) files are not supported";
    if (!Is(p, "RIFF")) return "not a RIFF file";
    // The RIFF size at offset 4 is not consulted; chunks are measured against the bytes really
    // present.
    if (!Is(p + 8, "WAVE")) return "a RIFF file but not WAVE";

    bool haveFmt = false, haveData = false;
    size_t pos = 12;
    // A chunk header takes 8 bytes, and having them all guarantees that n - body below cannot wrap
    // around.
    while (pos + 8 <= n) {
        const uint8_t* id = p + pos;
        const size_t size = U32(p + pos + 4);
        const size_t body = pos + 8;
        const size_t left = n - body;
        if (Is(id, "fmt ")) {
            if (size > left) return "\"fmt \" chunk runs past the end of the file";
            if (auto err = ReadFmt(p + body, size, out); !err.empty()) return err;
            haveFmt = true;
        } else if (Is(id, "data")) {
            if (size > left)
                return fmt::format("\"data\" chunk says {} bytes but only {} follow", size, left);
            out.dataOffset = body;
            out.dataSize = size;
            haveData = true;
        } else if (size > left) {
            break;  // a damaged trailing chunk (tags, cue points) does not spoil the sound
        }
        // A 5-byte chunk whose body starts at 20 is followed by one at 26, not 25; without the
        // padding byte, the next id would be read one byte early.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    if (!haveFmt) return "no \"fmt \" chunk";
    if (!haveData) return "no \"data\" chunk";
    if (auto err = Check(out); !err.empty()) return err;
    // With a block size of 0, frames() would report an empty sound. Stereo 16-bit gives 2 * 16 / 8
    // = 4 bytes.
    if (out.blockAlign == 0)
        out.blockAlign = static_cast<uint16_t>(out.channels * out.bitsPerSample / 8);
    return {};
}

}  // namespace sf
