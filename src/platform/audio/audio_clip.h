#pragma once
// A sound by resource path: "Sounds/Sword1" is assets/Sounds/Sword1.wav. The engine reads the
// header for the format and length and keeps the file's bytes for the audio frontend to decode.
// Clips are shared and cached by path; a missing or malformed file gives one log line and an
// empty handle (a silent sound), and is not retried until the cache is cleared.
//
// As a component field a clip is its path text, or null:  "clip": "Sounds/Sword1".
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/wav.h"
#include "platform/core/field_traits.h"

namespace sf {

class AudioClip;
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioClip {
  public:
    // The cached clip, or an empty handle with a log line.
    static AudioClipRef Load(std::string_view path);
    // A clip with no file behind it (silent data of the given length), for tests and tools.
    static AudioClipRef Create(std::string name, float lengthSeconds, uint32_t sampleRate = 44100,
                               uint16_t channels = 1);
    static void ClearCache();
    static std::string FilePath(std::string_view path);  // assets/<path>.wav

    const std::string& name() const { return name_; }  // the last part of the path
    const std::string& path() const { return path_; }
    float length() const { return length_; }  // seconds
    uint32_t frequency() const { return format_.sampleRate; }
    uint16_t channels() const { return format_.channels; }
    uint64_t samples() const { return format_.frames(); }  // per channel
    const WavFormat& format() const { return format_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }  // the whole file

  private:
    std::string name_, path_;
    float length_ = 0.0f;
    WavFormat format_;
    std::vector<uint8_t> bytes_;
};

template <>
struct FieldTraits<AudioClipRef> {
    static std::string FromJson(const nlohmann::json& j, AudioClipRef& v, FieldContext&) {
        if (j.is_null()) {
            v = nullptr;
            return {};
        }
        if (!j.is_string()) return "expected a sound path text or null";
        v = AudioClip::Load(
            j.get<std::string>());  // a bad file is logged there; the template loads
        return {};
    }
    static void Copy(AudioClipRef& d, const AudioClipRef& s, FieldContext&) { d = s; }
};

}  // namespace sf
