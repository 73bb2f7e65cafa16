#pragma once
// One frame as the player sees it: the scene, then the interface on top. The same drawing
// serves the window and offscreen screenshots.
#include <memory>
#include <string>

#include "frontend/sdl/scene_renderer.h"
#include "frontend/sdl/sdl_library.h"
#include "frontend/sdl/ui_renderer.h"

namespace sf {

class FrameRenderer {
  public:
    // Draws into the renderer's target of `width` × `height` pixels. The scene is drawn
    // larger and scaled down when the quality setting asks for much anti-aliasing.
    void Draw(SDL_Renderer* renderer, int width, int height);
    // Before the renderer it drew with is destroyed.
    void ReleaseTextures();
    const SceneRenderer& scene() const { return scene_; }

    // How many times larger each side of the scene is drawn for an anti-aliasing setting
    // (samples per pixel: 0 off, 2, 4, 8).
    static float SupersampleFor(int antiAliasing);

  private:
    SceneRenderer scene_;
    UIRenderer ui_;
    SDL_Texture* large_ = nullptr;  // the supersampled scene
    SDL_Renderer* owner_ = nullptr;
    int largeW_ = 0, largeH_ = 0;
};

// Pictures get their pixels from here on; call before the scene loads (loads are cached).
void InstallFrontendPictures();

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The current frame drawn offscreen into an RGBA surface of Screen::width × Screen::height;
// empty with `err` set when it cannot be.
SurfacePtr RenderFrameOffscreen(FrameRenderer& frame, std::string& err);
// Writes an RGBA surface as a PNG file.
bool WritePng(const SDL_Surface& surface, const std::string& path, std::string& err);
// False with `err` when a file cannot be written at `path` (checked before a long run).
bool CanWriteFile(const std::string& path, std::string& err);

}  // namespace sf
