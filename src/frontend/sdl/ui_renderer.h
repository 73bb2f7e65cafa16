#pragma once
// Draws the interface over the scene: the canvases' draw list, then the immediate-mode boxes.
// Pictures with pixels become textures (kept per picture, and per size drawn: resampled once
// with smooth filtering, then copied pixel for pixel); without pixels an image is a rectangle
// of its colour.

#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "frontend/sdl/sdl_library.h"
#include "frontend/sdl/text_renderer.h"
#include "platform/ui/draw_list.h"
#include "platform/ui/gui.h"

namespace sf {

class UIRenderer {
  public:
    ~UIRenderer();
    void Draw(SDL_Renderer* renderer, int screenHeight);
    // Before the renderer that drew them is destroyed.
    void ReleaseTextures();

  private:
    void DrawImage(SDL_Renderer* r, const UIDrawItem& item, const SDL_FRect& box,
                   const Color& color);
    void DrawPicture(SDL_Renderer* r, const SpritePtr& sprite, const SDL_FRect& box,
                     const Color& color, const SDL_FRect* srcFraction = nullptr);
    void DrawRadial(SDL_Renderer* r, const UIDrawItem& item, const SDL_FRect& box,
                    const Color& color);
    SDL_Texture* TextureOf(SDL_Renderer* r, const SpritePtr& sprite);
    // The picture resampled to w × h (kept), so drawing it is a plain copy.
    SDL_Texture* SizedTextureOf(SDL_Renderer* r, const SpritePtr& sprite, int w, int h);

    std::vector<UIDrawItem> items_;
    std::map<const Sprite*, std::pair<SpritePtr, SDL_Texture*>>
        textures_;  // the pointer keeps its key alive
    std::map<std::tuple<const Sprite*, int, int>, std::pair<SpritePtr, SDL_Texture*>> sized_;
    SDL_Renderer* owner_ = nullptr;
    TextRenderer text_;
};

}  // namespace sf
