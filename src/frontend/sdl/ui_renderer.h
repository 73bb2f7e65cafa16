#pragma once
// Draws the interface over the scene: the canvases' draw list, then the immediate-mode boxes.
// Pictures with pixels become textures (kept per picture); without pixels an image is a
// rectangle of its colour.
#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <vector>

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

    std::vector<UIDrawItem> items_;
    std::map<const Sprite*, std::pair<SpritePtr, SDL_Texture*>>
        textures_;  // the pointer keeps its key alive
    SDL_Renderer* owner_ = nullptr;
    TextRenderer text_;
};

}  // namespace sf
