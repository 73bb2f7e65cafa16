/*
 * Turns a resource path into a shared, read-only clip: the whole WAV file is read into memory,
 * ParseWav reads its header, and the result is kept in one process-wide map keyed by path. Create
 * builds a clip of silence instead, which passes through the same parser but never enters the map.
 * Clearing the map drops only its own references, so a clip still held by a source or voice lives
 * on. The map has no lock, so calls from several threads must not overlap.
 */
#include "platform/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace sf {
namespace {

// The transparent comparator lets Load look up a string_view without first building a string.
std::map<std::string, AudioClipRef, std::less<>>& Cache() {
    static std::map<std::string, AudioClipRef, std::less<>> cache;
    return cache;
}

// "Sounds/Sword1" gives "Sword1"; a path without a slash is its own name.
std::string BaseName(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
    Put16(b, static_cast<uint16_t>(v));
    Put16(b, static_cast<uint16_t>(v >> 16));
}

// A 16-bit PCM file of silence, so a made-up clip plays like a loaded one.
std::vector<uint8_t> SilentWav(uint32_t rate, uint16_t channels, uint64_t frames) {
    const uint16_t align = static_cast<uint16_t>(channels * 2);
    const uint32_t data = static_cast<uint32_t>(frames * align);
    std::vector<uint8_t> b;
    b.reserve(44 + data);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data chunk's header make 36.
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, WavFormat::kPcm);
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * align);
    Put16(b, align);
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    b.resize(b.size() + data, 0);
    return b;
}

}  // namespace

std::string AudioClip::FilePath(std::string_view path) {
    return Application::assetsPath() + "/" + std::string(path) + ".wav";
}

AudioClipRef AudioClip::Load(std::string_view path) {
    auto& cache = Cache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    AudioClipRef& slot = cache[std::string(path)];  // failures are cached too: one line per path

    const std::string file = FilePath(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Error(fmt::format("sound {}: no such file {}", path, file));
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (auto err = ParseWav(clip->bytes_, clip->format_); !err.empty()) {
        Log::Error(fmt::format("sound {}: malformed WAV file {}: {}", path, file, err));
        return nullptr;
    }
    clip->path_ = std::string(path);
    clip->name_ = BaseName(path);
    clip->length_ = static_cast<float>(clip->format_.seconds());
    slot = clip;
    return slot;
}

AudioClipRef AudioClip::Create(std::string name, float lengthSeconds, uint32_t sampleRate,
                               uint16_t channels) {
    auto clip = std::make_shared<AudioClip>();
    // NaN and infinity become 0 here, because llround has no defined result for them; a negative
    // length becomes 0 as well.
    const double seconds = std::isfinite(lengthSeconds) ? std::max(0.0f, lengthSeconds) : 0.0;
    const uint32_t rate = sampleRate ? sampleRate : 44100;
    const uint16_t ch = channels ? channels : 1;
    clip->bytes_ = SilentWav(rate, ch, static_cast<uint64_t>(std::llround(seconds * rate)));
    ParseWav(clip->bytes_, clip->format_);
    clip->name_ = std::move(name);
    // Taken from the whole frames written, so it can differ from the requested length by up to
    // half a frame.
    clip->length_ = static_cast<float>(clip->format_.seconds());
    return clip;
}

void AudioClip::ClearCache() {
    Cache().clear();
}

}  // namespace sf
