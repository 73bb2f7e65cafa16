/*
 * Draws a whole frame, the scene first and the interface over it, and turns frames into PNG files.
 * With strong anti-aliasing the scene goes into a larger texture that is scaled down into the
 * caller's target, while the interface is drawn at its real size. Textures belong to the renderer
 * last drawn with, so ReleaseTextures has to run before that renderer goes, as
 * RenderFrameOffscreen does.
 */
#include "frontend/sdl/frame_renderer.h"

#include <stb/stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/application.h"
#include "platform/core/file_write.h"
#include "platform/render/quality_settings.h"
#include "platform/ui/sprite_stb.h"

namespace sf {

float FrameRenderer::SupersampleFor(int antiAliasing) {
    // Figures and the ground layer smooth their own edges once, when their pictures are made;
    // the top settings also draw the whole scene larger.
    if (antiAliasing >= 8) return 2.0f;
    // A setting of 4 draws 1.5 × 1.5 = 2.25 times the pixels, and 8 draws four times as many.
    if (antiAliasing >= 4) return 1.5f;
    return 1.0f;
}

void FrameRenderer::ReleaseTextures() {
    ui_.ReleaseTextures();
    scene_.ReleaseTextures();
    if (large_) SDL_DestroyTexture(large_);
    large_ = nullptr;
    owner_ = nullptr;
}

void FrameRenderer::Draw(SDL_Renderer* renderer, int width, int height) {
    if (owner_ != renderer) {
        ReleaseTextures();
        owner_ = renderer;
    }
    const float s = SupersampleFor(QualitySettings::antiAliasing);
    const int w = static_cast<int>(width * s + 0.5f), h = static_cast<int>(height * s + 0.5f);
    // Made again only when the size changes or no texture exists. At a factor of 1 an earlier one
    // is left alone.
    if (s > 1.0f && (!large_ || largeW_ != w || largeH_ != h)) {
        if (large_) SDL_DestroyTexture(large_);
        large_ =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (large_) {
            SDL_SetTextureScaleMode(large_, SDL_ScaleModeLinear);
            SDL_SetTextureBlendMode(large_, SDL_BLENDMODE_NONE);
        }
        largeW_ = w;
        largeH_ = h;
    }
    // Remembered because the caller's target may itself be a texture, and the scaled copy must
    // land there.
    SDL_Texture* frame = SDL_GetRenderTarget(renderer);
    // Without a usable large texture the scene is drawn at plain size.
    if (s > 1.0f && large_ && SDL_SetRenderTarget(renderer, large_) == 0) {
        scene_.Draw(renderer, w, h);
        SDL_SetRenderTarget(renderer, frame);
        SDL_RenderCopy(renderer, large_, nullptr, nullptr);
    } else {
        scene_.Draw(renderer, width, height);
    }
    ui_.Draw(renderer, height);
}

void InstallFrontendPictures() {
    InstallStbSpriteDecoder();
    // Drops sprites cached so far, so later loads go through the new decoder.
    Sprites::ClearCache();
}

SurfacePtr RenderFrameOffscreen(FrameRenderer& frame, std::string& err) {
    if (!OpenSdl(err)) return nullptr;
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
    frame.Draw(r, w, h);
    SDL_RenderPresent(r);
    // Must come before the renderer is destroyed, since the textures are its own.
    frame.ReleaseTextures();
    SDL_DestroyRenderer(r);
    return surface;
}

bool WritePng(const SDL_Surface& s, const std::string& path, std::string& err) {
    if (s.format->format != SDL_PIXELFORMAT_ABGR8888) {
        err = "the picture is not RGBA";
        return false;
    }
    // Encoded in memory, then written whole: a full disk leaves no cut-off picture behind.
    std::string png;
    // The encoder may call this several times; each piece is added to the string.
    const auto append = [](void* out, void* data, int size) {
        static_cast<std::string*>(out)->append(static_cast<const char*>(data), size);
    };
    if (!stbi_write_png_to_func(append, &png, s.w, s.h, 4, s.pixels, s.pitch)) {
        err = "cannot encode the picture";
        return false;
    }
    return WriteFileAtomically(path, png, err);
}

bool CanWriteFile(const std::string& path, std::string& err) {
    std::error_code ec;
    // Asked before opening, because append mode creates a missing file; only a file created by
    // this check is removed again.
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
