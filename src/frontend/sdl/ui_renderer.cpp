/*
 * Paints the collected interface items and then the immediate GUI boxes on top, in one pass per
 * frame. Draw converts each rectangle to SDL's downward y and sends pictures to DrawImage and text
 * to the text renderer. DrawImage fits and crops the picture, then hands it to DrawPicture or, for
 * round fills, to DrawRadial. Sprites are uploaded once at their own size, and again for each size
 * they are shown at, with smooth filtering done here on the CPU. Both caches belong to one
 * renderer and are emptied when another is used.
 */
#include "frontend/sdl/ui_renderer.h"

#include <algorithm>
#include <cmath>
#include "frontend/sdl/sdl_color.h"

namespace sf {
namespace {

// SDL wants the top edge counted downward: on a screen 720 high, a rect with y = 100 and height 50
// starts at 570.
SDL_FRect FromScreen(const Rect& r, int screenHeight) {
    return {r.x, static_cast<float>(screenHeight) - r.y - r.height, r.width, r.height};
}

// Blend mode and colour are state of the renderer, shared by all drawing, so both are set for
// every fill.
void FillRect(SDL_Renderer* r, const SDL_FRect& box, const Color& c) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRectF(r, &box);
}

SDL_FRect Offset(SDL_FRect box, float dx, float dy) {
    box.x += dx;
    box.y += dy;
    return box;
}

}  // namespace

// Has to run while the renderer still exists, unless ReleaseTextures was called before it went.
UIRenderer::~UIRenderer() {
    ReleaseTextures();
}

void UIRenderer::ReleaseTextures() {
    for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.second);
    textures_.clear();
    for (auto& [key, entry] : sized_)
        if (entry.second) SDL_DestroyTexture(entry.second);
    sized_.clear();
    owner_ = nullptr;
    text_.ReleaseTextures();
}

// Null for a sprite without pixels, which callers take as a cue to draw plain colour. The pixels
// are uploaded on first use, so later changes to them do not show until the textures are released.
SDL_Texture* UIRenderer::TextureOf(SDL_Renderer* r, const SpritePtr& sprite) {
    if (!sprite || !sprite->hasPixels()) return nullptr;
    if (owner_ != r) {
        ReleaseTextures();
        owner_ = r;
    }
    auto it = textures_.find(sprite.get());
    if (it != textures_.end()) return it->second.second;
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                         sprite->width, sprite->height);
    if (tex) {
        // Rows are tightly packed, four bytes a pixel.
        SDL_UpdateTexture(tex, nullptr, sprite->pixels.data(), sprite->width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    // The entry holds the sprite beside its texture, as the key is its bare address. A failed
    // creation is stored as well and not tried again.
    textures_[sprite.get()] = {sprite, tex};
    return tex;
}

// Makes a copy of the sprite resampled to exactly w x h pixels, kept per sprite and size. Null for
// sizes outside 1 to 4096 sends DrawPicture back to stretching the original.
SDL_Texture* UIRenderer::SizedTextureOf(SDL_Renderer* r, const SpritePtr& sprite, int w, int h) {
    // The limit counts the sizes of all sprites together.
    constexpr size_t kMostSizes = 512;
    if (!sprite || !sprite->hasPixels() || w <= 0 || h <= 0 || w > 4096 || h > 4096) return nullptr;
    if (owner_ != r) {
        ReleaseTextures();
        owner_ = r;
    }
    const auto key = std::make_tuple(sprite.get(), w, h);
    if (auto it = sized_.find(key); it != sized_.end()) return it->second.second;
    if (sized_.size() >= kMostSizes) {  // sizes that keep changing: start over
        for (auto& [k, entry] : sized_)
            if (entry.second) SDL_DestroyTexture(entry.second);
        sized_.clear();
    }
    // Each pixel averages a grid of bilinear taps over its footprint in the picture, weighting
    // colour by coverage so transparent edges do not darken.
    const int sw = sprite->width, sh = sprite->height;
    // Taps per axis are the reduction rounded up: 100 pixels shown as 30 take 4. Enlarging takes a
    // single tap, and the cap of 8 bounds the work at 64 taps a pixel.
    const int tx = std::clamp((sw + w - 1) / w, 1, 8), ty = std::clamp((sh + h - 1) / h, 1, 8);
    const auto& src = sprite->pixels;
    // Reads beyond the border repeat the edge pixel, as taps near the edge reach one pixel
    // outside.
    auto texel = [&](int x, int y, int c) {
        x = std::clamp(x, 0, sw - 1);
        y = std::clamp(y, 0, sh - 1);
        return static_cast<float>(src[(static_cast<size_t>(y) * sw + x) * 4 + c]);
    };
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float sum[3] = {0, 0, 0}, alpha = 0;
            for (int j = 0; j < ty; ++j)
                for (int i = 0; i < tx; ++i) {
                    // Maps the tap's place to source coordinates in which whole numbers are pixel
                    // centres. Halving 4 pixels to 2 gives output pixel 0 two taps, at u = 0 and u
                    // = 1, so it averages exactly the first two pixels.
                    const float u = (x + (i + 0.5f) / tx) * sw / w - 0.5f;
                    const float v = (y + (j + 0.5f) / ty) * sh / h - 0.5f;
                    // Floor and not a plain cast, since u can be negative at the left and top
                    // edges: -0.25 must give -1 for the weights to stay within 0 to 1.
                    const int x0 = static_cast<int>(std::floor(u)),
                              y0 = static_cast<int>(std::floor(v));
                    const float fx = u - x0, fy = v - y0;
                    const float wts[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy,
                                          fx * fy};
                    const int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
                    for (int k = 0; k < 4; ++k) {
                        // Colour counts in proportion to its alpha. Opaque red and transparent
                        // black at half weight each give red 255 with alpha 128, where a plain
                        // average would darken the red to 127.
                        const float a = texel(xs[k], ys[k], 3) * wts[k];
                        for (int c = 0; c < 3; ++c) sum[c] += texel(xs[k], ys[k], c) * a;
                        alpha += a;
                    }
                }
            uint8_t* q = &out[(static_cast<size_t>(y) * w + x) * 4];
            // Dividing by the summed alpha undoes the weighting; a fully transparent pixel has no
            // sum to divide by and becomes black.
            for (int c = 0; c < 3; ++c)
                q[c] =
                    static_cast<uint8_t>(alpha > 0 ? std::clamp(sum[c] / alpha, 0.0f, 255.0f) : 0);
            // The weights of one tap add up to 1, so the number of taps is the divisor for alpha.
            q[3] = static_cast<uint8_t>(std::clamp(alpha / (tx * ty), 0.0f, 255.0f) + 0.5f);
        }
    SDL_Texture* tex =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (tex) {
        SDL_UpdateTexture(tex, nullptr, out.data(), w * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    }
    sized_[key] = {sprite, tex};
    return tex;
}

// Takes one of three routes: plain colour when there is no texture, a cut from the full-size
// texture when srcFraction is given, and otherwise a copy made for the exact size on screen.
void UIRenderer::DrawPicture(SDL_Renderer* r, const SpritePtr& sprite, const SDL_FRect& box,
                             const Color& color, const SDL_FRect* srcFraction) {
    SDL_Texture* tex = TextureOf(r, sprite);
    if (!tex) {
        FillRect(r, box, color);
        return;
    }
    // The texture is shared by every item showing this sprite, so its tint is set anew at each
    // draw.
    SDL_SetTextureColorMod(tex, Byte(color.r), Byte(color.g), Byte(color.b));
    SDL_SetTextureAlphaMod(tex, Byte(color.a));
    if (srcFraction) {
        // The fractions become source pixels, with at least one each way so that a thin sliver
        // still has something to show.
        const SDL_Rect src{static_cast<int>(srcFraction->x * sprite->width),
                           static_cast<int>(srcFraction->y * sprite->height),
                           std::max(1, static_cast<int>(srcFraction->w * sprite->width)),
                           std::max(1, static_cast<int>(srcFraction->h * sprite->height))};
        SDL_RenderCopyF(r, tex, &src, &box);
        return;
    }
    const int w = static_cast<int>(std::lround(box.w)), h = static_cast<int>(std::lround(box.h));
    // A picture shown at its own size needs no resampling and goes straight to the copy at the
    // end.
    if (w != sprite->width || h != sprite->height) {
        if (SDL_Texture* sized = SizedTextureOf(r, sprite, w, h)) {
            SDL_SetTextureColorMod(sized, Byte(color.r), Byte(color.g), Byte(color.b));
            SDL_SetTextureAlphaMod(sized, Byte(color.a));
            // Whole-pixel placement maps the resized copy one to one onto the screen, so SDL does
            // not filter it a second time.
            const SDL_Rect at{static_cast<int>(std::lround(box.x)),
                              static_cast<int>(std::lround(box.y)), w, h};
            SDL_RenderCopy(r, sized, nullptr, &at);
            return;
        }
    }
    SDL_RenderCopyF(r, tex, nullptr, &box);
}

// A pie from the box's middle, turning from the fill origin.
void UIRenderer::DrawRadial(SDL_Renderer* r, const UIDrawItem& item, const SDL_FRect& box,
                            const Color& color) {
    const float amount = std::clamp(item.fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return;
    SDL_Texture* tex = TextureOf(r, item.sprite.shared());
    // Start angles (screen, y down) of origins 0 bottom, 1 right, 2 top, 3 left.
    const float kPi = 3.14159265f;
    // With y down, a quarter turn is the bottom. Each origin steps back by one quarter: 0 gives 90
    // degrees, 1 gives 0, 2 gives -90 and 3 gives -180.
    const float start = kPi * 0.5f - kPi * 0.5f * static_cast<float>(item.fillOrigin & 3);
    const float dir = item.fillClockwise ? -1.0f : 1.0f;
    const float cx = box.x + box.w * 0.5f, cy = box.y + box.h * 0.5f;
    // The box's diagonal reaches past its corners from the middle, so each rim point starts
    // outside and the clamp in vertex brings it onto the edge.
    const float radius = std::hypot(box.w, box.h);
    // A full turn takes 48 wedges of 7.5 degrees and a quarter takes 12; small amounts still get
    // two.
    const int steps = std::max(2, static_cast<int>(amount * 48));
    std::vector<SDL_Vertex> v;
    auto vertex = [&](float x, float y) {
        SDL_Vertex out;
        const float px = std::clamp(x, box.x, box.x + box.w),
                    py = std::clamp(y, box.y, box.y + box.h);
        out.position = {px, py};
        out.color = ToSdl(color);
        // The picture stays fixed to the box while the pie uncovers it. The lower bound of 1 keeps
        // an empty box from dividing by zero.
        out.tex_coord = {(px - box.x) / std::max(box.w, 1.0f),
                         (py - box.y) / std::max(box.h, 1.0f)};
        return out;
    };
    // Each wedge is a triangle of its own, starting at the angle where the previous one ended, so
    // no index list is needed.
    for (int i = 0; i < steps; ++i) {
        const float a0 = start + dir * 2.0f * kPi * amount * i / steps;
        const float a1 = start + dir * 2.0f * kPi * amount * (i + 1) / steps;
        v.push_back(vertex(cx, cy));
        v.push_back(vertex(cx + std::cos(a0) * radius, cy + std::sin(a0) * radius));
        v.push_back(vertex(cx + std::cos(a1) * radius, cy + std::sin(a1) * radius));
    }
    if (tex) {
        // The colour is already in the vertices, so a tint left by an earlier DrawPicture is
        // reset.
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, 255);
    }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    // Without a texture the same triangles come out in plain colour, using the blend mode set
    // above.
    SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), nullptr, 0);
}

void UIRenderer::DrawImage(SDL_Renderer* r, const UIDrawItem& item, const SDL_FRect& boxIn,
                           const Color& color) {
    SDL_FRect box = boxIn;
    const SpritePtr& sprite = item.sprite.shared();
    if (item.preserveAspect && sprite && sprite->width > 0 && sprite->height > 0) {
        // The smaller scale fits the whole picture inside: a 50 x 50 sprite in a 200 x 100 box is
        // scaled by 2 and centred with 50 spare on either side.
        const float s = std::min(box.w / sprite->width, box.h / sprite->height);
        const float w = sprite->width * s, h = sprite->height * s;
        box = {box.x + (box.w - w) * 0.5f, box.y + (box.h - h) * 0.5f, w, h};
    }
    if (item.imageType != ImageType::Filled) return DrawPicture(r, sprite, box, color);

    const float f = std::clamp(item.fillAmount, 0.0f, 1.0f);
    // Source and target shrink by the same fraction, so the picture is uncovered and not squeezed.
    // A box 200 wide filled to 0.25 from the right shows the picture's last quarter, 50 wide,
    // starting at 150.
    if (item.fillMethod == FillMethod::Horizontal || item.fillMethod == FillMethod::Vertical) {
        SDL_FRect src{0, 0, 1, 1};
        SDL_FRect dst = box;
        if (item.fillMethod == FillMethod::Horizontal) {
            src.w = f;
            dst.w = box.w * f;
            if (item.fillOrigin == 1) {  // from the right
                src.x = 1 - f;
                dst.x = box.x + box.w - dst.w;
            }
        } else {
            src.h = f;
            dst.h = box.h * f;
            if (item.fillOrigin == 0) {  // from the bottom (SDL's y runs down)
                src.y = 1 - f;
                dst.y = box.y + box.h - dst.h;
            }
        }
        // Passing the source part also keeps a moving bar out of the cache of resized copies,
        // which would otherwise gain an entry for each new width.
        if (f > 0.0f) DrawPicture(r, sprite, dst, color, &src);
        return;
    }
    // Every other fill method is drawn as a pie around the middle.
    DrawRadial(r, item, box, color);
}

// Meant to run once per frame. Later items cover earlier ones, so the order of the list is the
// order of depth.
void UIRenderer::Draw(SDL_Renderer* r, int screenHeight) {
    CollectUIDrawList(items_);
    for (const UIDrawItem& item : items_) {
        const SDL_FRect box = FromScreen(item.rect, screenHeight);
        const glm::vec2 d = item.outlineDistance;
        // The outline's four diagonal shifts. Images are drawn once at each before the real one;
        // text gets the distance instead and has its outline composed by the text renderer.
        const SDL_FRect offsets[4] = {Offset(box, d.x, d.y), Offset(box, -d.x, d.y),
                                      Offset(box, d.x, -d.y), Offset(box, -d.x, -d.y)};
        switch (item.kind) {
            case UIDrawKind::Image:
                if (item.outline)
                    for (const SDL_FRect& o : offsets) DrawImage(r, item, o, item.outlineColor);
                DrawImage(r, item, box, item.color);
                break;
            case UIDrawKind::Text:
                if (item.outline)
                    text_.DrawOutlined(r, item.text, item.fontSize, item.fontStyle, item.alignment,
                                       box, item.color, item.outlineColor, d);
                else
                    text_.Draw(r, item.text, item.fontSize, item.fontStyle, item.alignment, box,
                               item.color);
                break;
            case UIDrawKind::ListRow: {
                FillRect(r, box, item.color);
                // Row text is kept 8 pixels clear of both sides, which also narrows its wrap width
                // by 16. It is placed middle left whatever the item's alignment.
                const SDL_FRect inner{box.x + 8, box.y, box.w - 16, box.h};
                text_.Draw(r, item.text, item.fontSize,
                           item.chosen ? FontStyle::Bold : item.fontStyle, TextAnchor::MiddleLeft,
                           inner, item.textColor);
                break;
            }
        }
    }
    for (const GUIBox& b : GUI::boxes()) {
        // These rectangles already have y running down, so they are used without FromScreen.
        const SDL_FRect box{b.rect.x, b.rect.y, b.rect.width, b.rect.height};
        const Color bg = b.style.backgroundColor * b.tint;
        // The tint multiplies the background, be it a picture or a flat colour, and the text
        // colour alike.
        if (b.style.background)
            DrawPicture(r, b.style.background.shared(), box, bg);
        else
            FillRect(r, box, bg);
        const SDL_FRect inner{box.x + 4, box.y + 2, box.w - 8, box.h - 4};
        text_.Draw(r, b.text, static_cast<float>(b.style.fontSize > 0 ? b.style.fontSize : 14),
                   FontStyle::Normal, b.style.alignment, inner, b.style.textColor * b.tint);
    }
    // Once, after both loops: a second call in the same frame would find every mark cleared and
    // drop text that is still in use.
    text_.EndFrame();
}

}  // namespace sf
