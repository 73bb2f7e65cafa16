#pragma once
// Pictures for images, buttons, boxes and the cursor. A picture is loaded by resource path:
// "Sprites/ButtonArcher" is assets/Sprites/ButtonArcher.png. Without a decoder (headless runs)
// only its size is read from the file's header; the windowed frontend installs one that also
// fills the pixels (see sprite_stb.h). Loads are cached by path.
//
// In templates a picture field is its path, or null:  "sprite": "Sprites/ButtonArcher".
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/field_traits.h"

namespace sf {

struct Sprite {
    std::string name;  // the resource path, or the name it was made with
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // RGBA, 8 bits each, top row first; empty when not decoded
    glm::vec2 pivot{0.5f, 0.5f};  // fraction of the size

    bool hasPixels() const { return !pixels.empty(); }
    // A picture made in code (a downloaded icon); `rgba` must hold width × height × 4 bytes
    // or be empty. Bad sizes give nullptr with a log line.
    static std::shared_ptr<const Sprite> Create(std::string name, int width, int height,
                                                std::vector<uint8_t> rgba,
                                                glm::vec2 pivot = {0.5f, 0.5f});
};

using SpritePtr = std::shared_ptr<const Sprite>;

class Sprites {
  public:
    // Fills `out` (size and pixels) from a file's bytes; false with `err` set when it cannot.
    using Decoder =
        std::function<bool(const std::vector<uint8_t>& file, Sprite& out, std::string& err)>;

    // nullptr for an empty path; nullptr with one warning per path when the file is missing or
    // is not a PNG picture.
    static SpritePtr Load(std::string_view path);
    static std::string FilePath(std::string_view path);  // assets/<path>.png
    static void SetDecoder(Decoder decoder);
    static void ClearCache();
};

// Width and height from a PNG file's header; false when the bytes are not a PNG.
bool ReadPngSize(const std::vector<uint8_t>& file, int& width, int& height);

// What a picture field holds: the path it was given (kept even when the file is missing, so
// nothing is lost and a later look can still name it) and the loaded picture.
class SpriteRef {
  public:
    SpriteRef() = default;
    SpriteRef(std::nullptr_t) {}
    SpriteRef(SpritePtr sprite) : sprite_(std::move(sprite)) {
        if (sprite_) path_ = sprite_->name;
    }
    // Loads through the cache.
    SpriteRef(const std::string& path) : path_(path), sprite_(Sprites::Load(path)) {}
    SpriteRef(const char* path) : SpriteRef(std::string(path ? path : "")) {}

    const Sprite* get() const { return sprite_.get(); }
    const Sprite* operator->() const { return sprite_.get(); }
    const SpritePtr& shared() const { return sprite_; }
    explicit operator bool() const { return sprite_ != nullptr; }
    const std::string& path() const { return path_.str(); }
    bool empty() const { return path_.empty() && !sprite_; }
    bool operator==(const SpriteRef& o) const { return path_ == o.path_ && sprite_ == o.sprite_; }

  private:
    SharedString path_;  // shared: every copy of a widget template holds the same paths
    SpritePtr sprite_;
};

template <>
struct FieldTraits<SpriteRef> {
    static std::string FromJson(const nlohmann::json& j, SpriteRef& v, FieldContext&) {
        if (j.is_null()) {
            v = nullptr;
            return {};
        }
        if (!j.is_string()) return "expected a picture path (text) or null";
        v = SpriteRef(j.get<std::string>());
        return {};
    }
    static void Copy(SpriteRef& d, const SpriteRef& s, FieldContext&) { d = s; }
};

}  // namespace sf
