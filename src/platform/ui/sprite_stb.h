#pragma once
// The pixel decoder for pictures, over stb_image. Headless runs read only picture sizes, so
// only a program that draws (the windowed frontend) calls InstallStbSpriteDecoder() at start.
#include <stb/stb_image.h>

#include <climits>

#include "platform/ui/sprite.h"

namespace sf {

inline bool DecodeSpriteWithStb(const std::vector<uint8_t>& file, Sprite& out, std::string& err) {
    if (file.size() > size_t(INT_MAX)) {
        err = "file too large";
        return false;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* rgba =
        stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &w, &h, &channels, 4);
    if (!rgba) {
        const char* why = stbi_failure_reason();
        err = why ? why : "unknown stb_image failure";
        return false;
    }
    out.width = w;
    out.height = h;
    out.pixels.assign(rgba, rgba + size_t(w) * size_t(h) * 4);
    stbi_image_free(rgba);
    return true;
}

inline void InstallStbSpriteDecoder() {
    Sprites::SetDecoder(&DecodeSpriteWithStb);
}

}  // namespace sf
