/*
 * Draws wrapped, anchored text by rendering each distinct text once to a texture and reusing it.
 * Draw and DrawOutlined both end in DrawLine, which looks the text up by everything that shapes
 * its picture, renders it if absent and copies it into place. Plain text is stored white and
 * coloured when drawn, while outlined text has both colours baked in. The textures belong to one
 * renderer at a time, and EndFrame, called once after a frame's drawing, drops those the frame did
 * not use.
 */
#include "frontend/sdl/text_renderer.h"

#include <algorithm>
#include <cmath>
#include "frontend/sdl/sdl_color.h"

#include "platform/core/log.h"

namespace sf {
namespace {

const char* FontFile(FontStyle style) {
    switch (style) {
        case FontStyle::Bold:
            return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
        case FontStyle::Italic:
            return "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
        case FontStyle::BoldAndItalic:
            return "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
        default:
            return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    }
}

}  // namespace

TextRenderer::TextRenderer() {
    if (!TTF_WasInit() && TTF_Init() != 0) Log::Error(std::string("SDL_ttf: ") + TTF_GetError());
}

// The textures need their renderer to be alive. If it goes first, ReleaseTextures must have been
// called before, which leaves the first loop nothing to do.
TextRenderer::~TextRenderer() {
    for (auto& [key, line] : lines_) SDL_DestroyTexture(line.texture);
    for (auto& [key, font] : fonts_)
        if (font) TTF_CloseFont(font);
}

// Fonts are opened once per size and style and, unlike textures, outlast a change of renderer.
TTF_Font* TextRenderer::Font(int size, FontStyle style) {
    const auto key = std::make_pair(size, static_cast<int>(style));
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(FontFile(style), size);
    // A missing bold or italic face falls back to the regular one.
    if (!font && style != FontStyle::Normal) font = TTF_OpenFont(FontFile(FontStyle::Normal), size);
    if (!font && !warned_) {
        warned_ = true;
        Log::Warning(std::string("no interface font (install fonts-dejavu-core): ") +
                     TTF_GetError());
    }
    // A failure is stored as null too, so a missing font is not looked for on disk at every draw.
    fonts_[key] = font;
    return font;
}

bool TextRenderer::Draw(SDL_Renderer* renderer, const std::string& text, float size,
                        FontStyle style, TextAnchor anchor, const SDL_FRect& box,
                        const Color& color) {
    return DrawLine(renderer, text, size, style, anchor, box, color, nullptr, {0, 0});
}

bool TextRenderer::DrawOutlined(SDL_Renderer* renderer, const std::string& text, float size,
                                FontStyle style, TextAnchor anchor, const SDL_FRect& box,
                                const Color& color, const Color& outline, glm::vec2 distance) {
    return DrawLine(renderer, text, size, style, anchor, box, color, &outline, distance);
}

// A null outline means plain text. False is returned just when no font could be opened; empty
// text, or text whose picture could not be made, counts as drawn.
bool TextRenderer::DrawLine(SDL_Renderer* renderer, const std::string& text, float size,
                            FontStyle style, TextAnchor anchor, const SDL_FRect& box,
                            const Color& color, const Color* outline, glm::vec2 distance) {
    if (text.empty()) return true;
    // A change of renderer empties the cache, so drawing in turn with two renderers would render
    // every text anew each time.
    if (owner_ != renderer) {  // textures belong to one renderer
        ReleaseTextures();
        owner_ = renderer;
    }
    // A size of zero or less means 14 pixels. Rounding to whole pixels lets nearby sizes share a
    // font and a picture.
    const int px = std::clamp(static_cast<int>(std::lround(size > 0 ? size : 14.0f)), 4, 200);
    // At least 1, because SDL_ttf takes a wrap width of 0 as breaking at newlines only.
    const int wrap = std::max(1, static_cast<int>(box.w + 0.5f));
    // The lines of a wrapped text line up as the anchor does: left, centre or right.
    const int column = static_cast<int>(anchor) % 3;
    const int dx = outline ? static_cast<int>(std::lround(std::abs(distance.x))) : 0;
    const int dy = outline ? static_cast<int>(std::lround(std::abs(distance.y))) : 0;
    // One byte per channel with red lowest: opaque red packs to 0xFF0000FF.
    auto pack = [](const Color& c) {
        return static_cast<uint64_t>(Byte(c.r)) | static_cast<uint64_t>(Byte(c.g)) << 8 |
               static_cast<uint64_t>(Byte(c.b)) << 16 | static_cast<uint64_t>(Byte(c.a)) << 24;
    };
    // Text colour in the low 32 bits, outline colour in the high ones. Plain text keeps 0, so one
    // white picture serves it in every colour.
    const uint64_t colours = outline ? pack(color) | pack(*outline) << 32 : 0;
    const Key key{text, px, static_cast<int>(style), wrap, column, colours, dx, dy};
    auto it = lines_.find(key);
    if (it == lines_.end()) {
        TTF_Font* font = Font(px, style);
        if (!font) return false;
        // Alignment is a setting of the font, which texts of other alignments share, so it is set
        // before each render.
        TTF_SetFontWrappedAlign(font, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                      : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                                    : TTF_WRAPPED_ALIGN_RIGHT);
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), {255, 255, 255, 255},
                                                        static_cast<Uint32>(wrap));
        Line line;
        if (s && outline) {
            // Outline copies first, then the text over them, all into one picture.
            SDL_Surface* both = SDL_CreateRGBSurfaceWithFormat(0, s->w + 2 * dx, s->h + 2 * dy, 32,
                                                               SDL_PIXELFORMAT_ARGB8888);
            // The picture has room for the shift on each side: text of 100 x 20 with dx = 2 and dy
            // = 1 needs 104 x 22.
            if (both) {
                SDL_FillRect(both, nullptr, 0);
                // Blending lets the soft glyph edges of the copies mix instead of cutting holes in
                // each other.
                SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
                SDL_SetSurfaceColorMod(s, Byte(outline->r), Byte(outline->g), Byte(outline->b));
                SDL_SetSurfaceAlphaMod(s, Byte(outline->a));
                // The text itself will sit at (dx, dy), so these corners are its four diagonal
                // shifts; the one at (2 * dx, 0) lies dx to the right and dy up.
                for (const auto& [ox, oy] :
                     {std::pair{2 * dx, 0}, {0, 0}, {2 * dx, 2 * dy}, {0, 2 * dy}}) {
                    SDL_Rect at{ox, oy, s->w, s->h};
                    SDL_BlitSurface(s, nullptr, both, &at);
                }
                // The surface keeps its modulation between blits, so the outline's colour has to
                // be replaced before the text goes on top.
                SDL_SetSurfaceColorMod(s, Byte(color.r), Byte(color.g), Byte(color.b));
                SDL_SetSurfaceAlphaMod(s, Byte(color.a));
                SDL_Rect at{dx, dy, s->w, s->h};
                SDL_BlitSurface(s, nullptr, both, &at);
                // From here s stands for the combined picture, which the common path below uploads
                // and frees.
                SDL_FreeSurface(s);
                s = both;
                line.padX = dx;
                line.padY = dy;
            }
        }
        if (s) {
            line.texture = SDL_CreateTextureFromSurface(renderer, s);
            // The size is kept without the margin, so an outline does not move the text within its
            // box.
            line.w = s->w - 2 * line.padX;
            line.h = s->h - 2 * line.padY;
            SDL_FreeSurface(s);
        }
        it = lines_.emplace(key, line).first;
    }
    Line& line = it->second;
    // Marks the entry so that the next EndFrame keeps it.
    line.used = true;
    if (!line.texture) return true;
    const int a = static_cast<int>(anchor);
    // The anchor's column 0, 1 or 2 takes none, half or all of the spare width: text 100 wide in a
    // box of 200 starts at 0, 50 or 100. Its row, anchor / 3, does the same for the height.
    const float x = box.x + (box.w - line.w) * 0.5f * static_cast<float>(a % 3);
    const float y = box.y + (box.h - line.h) * 0.5f * static_cast<float>(a / 3);
    // Whole pixels keep the glyphs sharp; the margin is then added back around the text.
    const SDL_FRect dst{std::round(x) - line.padX, std::round(y) - line.padY,
                        static_cast<float>(line.w + 2 * line.padX),
                        static_cast<float>(line.h + 2 * line.padY)};
    // Outlined pictures already hold their colours, so they are drawn with a neutral tint.
    const Color tint = outline ? Color{1, 1, 1, 1} : color;
    SDL_SetTextureColorMod(line.texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(line.texture, Byte(tint.a));
    SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(renderer, line.texture, nullptr, &dst);
    return true;
}

// Also forgets the renderer, so the next draw adopts whichever it is given.
void TextRenderer::ReleaseTextures() {
    for (auto& [key, line] : lines_) SDL_DestroyTexture(line.texture);
    lines_.clear();
    owner_ = nullptr;
}

// Clearing the mark of each entry that stays means it has to be drawn again before the next call
// to survive that one.
void TextRenderer::EndFrame() {
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (!it->second.used) {
            SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

}  // namespace sf
