#pragma once
// Interface text through SDL_ttf: DejaVu Sans by pixel size and style, laid out in a box by
// its anchor and wrapped to the box's width. Rendered lines are kept between frames.

#include <map>
#include <string>
#include <tuple>

#include "frontend/sdl/sdl_library.h"
#include "platform/core/field_traits.h"
#include "platform/ui/text.h"

namespace sf {

class TextRenderer {
  public:
    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // `box` is in SDL pixels (origin top left). False when no font could be opened.
    bool Draw(SDL_Renderer* renderer, const std::string& text, float size, FontStyle style,
              TextAnchor anchor, const SDL_FRect& box, const Color& color);
    // The same with an outline: four copies in `outline` shifted by ±distance under the text,
    // composed once into one picture per text and colours.
    bool DrawOutlined(SDL_Renderer* renderer, const std::string& text, float size, FontStyle style,
                      TextAnchor anchor, const SDL_FRect& box, const Color& color,
                      const Color& outline, glm::vec2 distance);
    // Drops textures not drawn since the previous call (once a frame).
    void EndFrame();
    // Before the renderer that drew them is destroyed.
    void ReleaseTextures();

  private:
    TTF_Font* Font(int size, FontStyle style);
    struct Line {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int padX = 0, padY = 0;  // the outline's margin round the text
        bool used = false;
    };
    // text, size, style, wrap width, line alignment; for outlined text also both colours
    // (packed) and the outline's offsets in pixels
    using Key = std::tuple<std::string, int, int, int, int, uint64_t, int, int>;
    bool DrawLine(SDL_Renderer* renderer, const std::string& text, float size, FontStyle style,
                  TextAnchor anchor, const SDL_FRect& box, const Color& color, const Color* outline,
                  glm::vec2 distance);
    std::map<std::pair<int, int>, TTF_Font*> fonts_;
    std::map<Key, Line> lines_;
    SDL_Renderer* owner_ = nullptr;
    bool warned_ = false;
};

}  // namespace sf
