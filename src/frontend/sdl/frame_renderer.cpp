#include "frontend/sdl/frame_renderer.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/application.h"
#include "platform/ui/sprite_stb.h"

namespace sf {

void FrameRenderer::Draw(SDL_Renderer* renderer, int height) {
    scene_.Draw(renderer);
    ui_.Draw(renderer, height);
}

void InstallFrontendPictures() {
    InstallStbSpriteDecoder();
    Sprites::ClearCache();
}

SurfacePtr RenderFrameOffscreen(FrameRenderer& frame, std::string& err) {
    const int w = Screen::width, h = Screen::height;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888));
    if (!surface) {
        err = std::string("cannot make a surface: ") + SDL_GetError();
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface.get());
    if (!r) {
        err = std::string("cannot make a software renderer: ") + SDL_GetError();
        return nullptr;
    }
    frame.Draw(r, h);
    SDL_RenderPresent(r);
    frame.ReleaseTextures();
    SDL_DestroyRenderer(r);
    return surface;
}

bool WritePng(const SDL_Surface& s, const std::string& path, std::string& err) {
    if (s.format->format != SDL_PIXELFORMAT_ABGR8888) {
        err = "the picture is not RGBA";
        return false;
    }
    if (!stbi_write_png(path.c_str(), s.w, s.h, 4, s.pixels, s.pitch)) {
        err = "cannot write " + path;
        return false;
    }
    return true;
}

bool CanWriteFile(const std::string& path, std::string& err) {
    std::error_code ec;
    const bool existed = std::filesystem::exists(path, ec);
    std::FILE* f = std::fopen(path.c_str(), "ab");  // appending leaves an existing file whole
    if (!f) {
        err = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    if (!existed) std::filesystem::remove(path, ec);
    return true;
}

}  // namespace sf
