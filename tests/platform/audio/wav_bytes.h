#pragma once
// Hand-built WAV files for the audio tests, written byte by byte so a fault in the parser
// cannot hide behind the same fault in a writer.
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace sf::test {

struct WavSpec {
    uint16_t encoding = 1;
    uint16_t channels = 1;
    uint32_t sampleRate = 8000;
    uint16_t bits = 16;
    uint32_t dataBytes = 16000;  // one second of 8 kHz 16-bit mono
    uint32_t fmtSize = 16;
    bool withFmt = true;
    bool withData = true;
    std::vector<uint8_t> before{};  // raw chunks placed before "fmt "
    std::vector<uint8_t> after{};   // raw bytes after the data chunk
};

inline void Put(std::vector<uint8_t>& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Tag(std::vector<uint8_t>& b, const char* id) {
    // One byte at a time: g++ 12 warns falsely about a range insert into an empty vector.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(id[i]));
}

inline std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> c;
    Tag(c, id);
    Put(c, static_cast<uint32_t>(body.size()), 4);
    c.insert(c.end(), body.begin(), body.end());
    if (body.size() % 2) c.push_back(0);
    return c;
}

inline std::vector<uint8_t> MakeWav(const WavSpec& s) {
    std::vector<uint8_t> body;
    Tag(body, "WAVE");
    body.insert(body.end(), s.before.begin(), s.before.end());
    if (s.withFmt) {
        Tag(body, "fmt ");
        Put(body, s.fmtSize, 4);
        const uint16_t align = static_cast<uint16_t>(s.channels * s.bits / 8);
        std::vector<uint8_t> f;
        Put(f, s.encoding, 2);
        Put(f, s.channels, 2);
        Put(f, s.sampleRate, 4);
        Put(f, s.sampleRate * align, 4);
        Put(f, align, 2);
        Put(f, s.bits, 2);
        if (s.fmtSize >= 40) {  // extensible: cbSize, valid bits, channel mask, subformat GUID
            Put(f, 22, 2);
            Put(f, s.bits, 2);
            Put(f, 0, 4);
            Put(f, 1, 2);  // PCM
            f.resize(40, 0);
        }
        f.resize(s.fmtSize, 0);
        body.insert(body.end(), f.begin(), f.end());
    }
    if (s.withData) {
        Tag(body, "data");
        Put(body, s.dataBytes, 4);
        body.resize(body.size() + s.dataBytes, 0);
    }
    body.insert(body.end(), s.after.begin(), s.after.end());
    std::vector<uint8_t> file;
    Tag(file, "RIFF");
    Put(file, static_cast<uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace sf::test
