/*
 * Loads pictures by path and keeps the results, failures included, in a cache. A load that misses
 * the cache reads the whole file, takes the size from the PNG header and then, if a decoder is
 * installed, fills in the pixels. The cache and the decoder share one static object, and replacing
 * the decoder empties the cache.
 */
#include "platform/ui/sprite.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <unordered_map>

#include "platform/core/application.h"
#include "platform/core/log.h"

namespace sf {
namespace {

struct SpriteState {
    std::unordered_map<std::string, SpritePtr> cache;  // nullptr: failed, already reported
    Sprites::Decoder decoder;
};

// Built on first use, so it is ready even for calls made while other statics are being
// initialised.
SpriteState& S() {
    static SpriteState s;
    return s;
}

// The bytes are widened before shifting, as a top byte of 0x80 or more would not fit a signed int.
// The bytes 0, 0, 1, 0 give 256.
uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// An empty file still counts as read; ReadPngSize then rejects it for being too short.
bool ReadFile(const std::string& file, std::vector<uint8_t>& bytes) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

SpritePtr LoadUncached(const std::string& path, std::string& err) {
    const std::string file = Sprites::FilePath(path);
    std::vector<uint8_t> bytes;
    if (!ReadFile(file, bytes)) {
        err = fmt::format("no picture file {}", file);
        return nullptr;
    }
    auto sprite = std::make_shared<Sprite>();
    sprite->name = path;
    // Checked before the decoder runs, so other formats are refused even if the decoder could read
    // them.
    if (!ReadPngSize(bytes, sprite->width, sprite->height)) {
        err = fmt::format("{} is not a PNG picture", file);
        return nullptr;
    }
    if (const auto& decode = S().decoder) {
        // Decoding goes into a separate sprite so that a failure halfway cannot spoil the size
        // already read.
        Sprite decoded;
        std::string why;
        if (decode(bytes, decoded, why)) {
            sprite->width = decoded.width;
            sprite->height = decoded.height;
            sprite->pixels = std::move(decoded.pixels);
        } else {
            // The size is still good; the picture just draws as a blank of that size.
            Log::Warning(fmt::format("Sprite '{}': {} could not be decoded: {}", path, file, why));
        }
    }
    return sprite;
}

}  // namespace

// On false, width and height are left untouched. The 24 bytes needed are 8 of signature, 4 each
// for chunk length and type, and 4 each for width and height.
bool ReadPngSize(const std::vector<uint8_t>& file, int& width, int& height) {
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // Signature, then the IHDR chunk: length 13, "IHDR", width, height.
    if (file.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (file[i] != kSignature[i]) return false;
    if (BigEndian32(&file[8]) != 13 || file[12] != 'I' || file[13] != 'H' || file[14] != 'D' ||
        file[15] != 'R')
        return false;
    const uint32_t w = BigEndian32(&file[16]);
    const uint32_t h = BigEndian32(&file[20]);
    if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

SpritePtr Sprite::Create(std::string name, int width, int height, std::vector<uint8_t> rgba,
                         glm::vec2 pivot) {
    const bool sizeOk = width > 0 && height > 0 && width <= (1 << 24) && height <= (1 << 24);
    // Widened to size_t before multiplying, because the largest allowed sides would overflow int.
    // A 2x3 picture needs exactly 24 bytes.
    if (!sizeOk || (!rgba.empty() && rgba.size() != size_t(width) * size_t(height) * 4)) {
        Log::Error(fmt::format("Sprite '{}': {}x{} with {} bytes of pixels is not a picture", name,
                               width, height, rgba.size()));
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->name = std::move(name);
    s->width = width;
    s->height = height;
    s->pixels = std::move(rgba);
    s->pivot = pivot;
    return s;
}

std::string Sprites::FilePath(std::string_view path) {
    std::string file = Application::assetsPath() + "/" + std::string(path);
    if (!file.ends_with(".png")) file += ".png";
    return file;
}

SpritePtr Sprites::Load(std::string_view path) {
    if (path.empty()) return nullptr;
    auto& cache = S().cache;
    const std::string key(path);
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::string err;
    SpritePtr s = LoadUncached(key, err);
    if (!s) Log::Warning(fmt::format("Sprite '{}': {}", key, err));
    // A failure is stored as well, so later loads of the path neither touch the disk nor warn
    // again. A file added afterwards is found only once the cache has been cleared.
    cache[key] = s;
    return s;
}

void Sprites::SetDecoder(Decoder decoder) {
    S().decoder = std::move(decoder);
    // SpriteRefs already holding a picture keep the old one; only later loads go through the new
    // decoder.
    S().cache.clear();  // pictures loaded before had no pixels
}

void Sprites::ClearCache() {
    S().cache.clear();
}

}  // namespace sf
