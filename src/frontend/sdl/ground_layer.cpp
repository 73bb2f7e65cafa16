/*
 * Paints the sky and the flat ground shapes, and keeps the result in a texture that is copied
 * whole while nothing changes. Draw compares a key made from the view, the light and the caller's
 * own value; when it differs, Redraw paints the sky and then the shapes in the order given.
 * Textured tiles a picture over rectangles, and Plain fills the other shapes with colour and
 * stands in when a picture cannot be used. Both cut the ground near the eye with ClipNear before
 * projecting it. Without render targets everything is painted straight into the frame on every
 * call.
 */
#include "frontend/sdl/ground_layer.h"

#include <algorithm>
#include <cmath>
#include "frontend/sdl/sdl_color.h"

#include "frontend/sdl/shape_mesh.h"
#include "platform/render/render_settings.h"
#include "platform/ui/sprite.h"

namespace sf {
namespace {

// Longest edge asked of SplitInto for plain ground.
constexpr float kMaxGroundEdge = 10.0f;
// Ground is cut at least this far in front of the eye, even when the view's own near plane is
// closer.
constexpr float kGroundNear = 2.0f;

// A corner of ground with its picture coordinate, so that both are cut at the same point.
struct Corner {
    glm::vec3 p;  // camera space
    glm::vec2 uv;
};

// Clips a convex polygon against the near plane (camera space, looking down -z).
int ClipNear(const Corner* in, int n, float nearZ, Corner* out) {
    // Walks the edges, keeping corners beyond the plane and adding a point wherever an edge
    // crosses it. Distances ahead are negative here: with nearZ = -2, an edge from z = -1 to -5 is
    // cut at t = 0.25. A convex polygon gains at most one corner, so `out` needs room for n + 1.
    // The result is 0 when everything is too near.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Corner& a = in[i];
        const Corner& b = in[(i + 1) % n];
        const bool aIn = a.p.z <= nearZ, bIn = b.p.z <= nearZ;
        if (aIn) out[m++] = a;
        if (aIn != bIn) {
            // The divisor cannot be zero, because the two ends lie on different sides of the
            // plane. Cutting before projection keeps the picture coordinate exact along the edge.
            const float t = (nearZ - a.p.z) / (b.p.z - a.p.z);
            out[m++] = {a.p + (b.p - a.p) * t, a.uv + (b.uv - a.uv) * t};
        }
    }
    return m;
}

// Halves each side of a picture by averaging 2×2 pixels (the picture wraps, sizes are even).
std::vector<uint8_t> HalfSize(const std::vector<uint8_t>& px, int w, int h) {
    std::vector<uint8_t> out(static_cast<size_t>(w / 2) * (h / 2) * 4);
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x)
            for (int c = 0; c < 4; ++c) {
                auto at = [&](int xx, int yy) {
                    return px[(static_cast<size_t>(yy) * w + xx) * 4 + c];
                };
                // Four bytes add up to at most 1020, and the division drops the rest: 10, 20, 30
                // and 41 give 25.
                const int sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) +
                                at(2 * x + 1, 2 * y + 1);
                out[(static_cast<size_t>(y) * (w / 2) + x) * 4 + c] = static_cast<uint8_t>(sum / 4);
            }
    return out;
}

}  // namespace

// Has to run while the owning renderer still exists. Pictures that failed to load are forgotten
// too, so they are tried again afterwards.
void GroundLayer::ReleaseTextures() {
    if (cache_) SDL_DestroyTexture(cache_);
    cache_ = nullptr;
    for (auto& [path, levels] : pictures_)
        for (SDL_Texture* t : levels) SDL_DestroyTexture(t);
    pictures_.clear();
    owner_ = nullptr;
    cacheKey_ = 0;
}

// Returns the picture at full size followed by halved copies, loading it on first use. The empty
// list is stored before loading, so a picture without pixels is not loaded again on every redraw.
// Callers must accept an empty list.
const std::vector<SDL_Texture*>& GroundLayer::Levels(SDL_Renderer* r, const std::string& path) {
    auto it = pictures_.find(path);
    if (it != pictures_.end()) return it->second;
    std::vector<SDL_Texture*>& levels = pictures_[path];
    SpritePtr sprite = Sprites::Load(path);
    if (!sprite || !sprite->hasPixels()) return levels;
    std::vector<uint8_t> px = sprite->pixels;
    int w = sprite->width, h = sprite->height;
    glm::vec3 sum(0.0f);
    for (size_t i = 0; i + 3 < px.size(); i += 4) sum += glm::vec3(px[i], px[i + 1], px[i + 2]);
    // Mean colour in 0..1, ignoring alpha. It is stored before the first texture is made, so a
    // list with levels has an average that Textured can use.
    averages_[path] = sum / (255.0f * static_cast<float>(std::max<size_t>(1, px.size() / 4)));
    // A 256×256 picture gives six levels, 256 down to 8. A picture with a side under 8 gives none.
    while (w >= 8 && h >= 8) {
        SDL_Texture* t =
            SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!t) break;
        SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
        // Tiles replace what lies beneath them; the picture's alpha plays no part.
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
        levels.push_back(t);
        // Tested after the level is stored: 100×100 gives 100, 50 and 25, then stops, because
        // HalfSize needs even sides.
        if (w % 2 || h % 2) break;
        px = HalfSize(px, w, h);
        w /= 2;
        h /= 2;
    }
    return levels;
}

// Tells in advance whether Draw would repaint. It must combine the key and test the cache just as
// Draw does, or the two would disagree.
bool GroundLayer::Stale(SDL_Renderer* r, const RenderView& view, const Lighting& light,
                        uint64_t key, int w, int h) const {
    key ^= view.key * 31 + light.key;
    return owner_ != r || !cache_ || cacheW_ != w || cacheH_ != h || cacheKey_ != key;
}

// Brings the cached picture up to date if needed and copies it over the target. `key` must change
// whenever the flats or the background change, because neither is compared here.
void GroundLayer::Draw(SDL_Renderer* r, const RenderView& view, const Lighting& light,
                       const glm::vec4& background, const std::vector<FlatShape>& flats,
                       uint64_t key) {
    if (owner_ != r) {
        ReleaseTextures();
        owner_ = r;
    }
    const int w = static_cast<int>(view.width), h = static_cast<int>(view.height);
    key ^= view.key * 31 + light.key;
    // Reports whether this call painted, so it is reset before the early return and the
    // comparison.
    redrawn_ = false;
    if (!cache_ || cacheW_ != w || cacheH_ != h) {
        if (cache_) SDL_DestroyTexture(cache_);
        cache_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
        cacheW_ = w;
        cacheH_ = h;
        cacheKey_ = 0;
    }
    if (!cache_) {  // no render targets: draw straight into the frame
        Redraw(r, view, light, background, flats);
        redrawn_ = true;
        return;
    }
    // As long as the key is equal, the frame costs a single copy.
    if (cacheKey_ != key) {
        // The caller's target may itself be a texture, so it is put back rather than reset to the
        // window.
        SDL_Texture* frame = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, cache_);
        // A new texture's pixels are whatever memory held; the sky may miss an edge row.
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, static_cast<Uint8>(std::clamp(background.r, 0.0f, 1.0f) * 255),
                               static_cast<Uint8>(std::clamp(background.g, 0.0f, 1.0f) * 255),
                               static_cast<Uint8>(std::clamp(background.b, 0.0f, 1.0f) * 255), 255);
        SDL_RenderClear(r);
        Redraw(r, view, light, background, flats);
        SDL_SetRenderTarget(r, frame);
        cacheKey_ = key;
        redrawn_ = true;
    }
    // The copy covers the whole target without blending, so the layer has to come before anything
    // else in the frame.
    SDL_SetTextureBlendMode(cache_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, cache_, nullptr, nullptr);
}

// There is no depth test: a later shape covers an earlier one, so the order of `flats` decides
// what is seen. Each shape needs a renderer with a material.
void GroundLayer::Redraw(SDL_Renderer* r, const RenderView& view, const Lighting& light,
                         const glm::vec4& background, const std::vector<FlatShape>& flats) {
    Sky(r, view, background);
    for (const FlatShape& f : flats) {
        // The small addition keeps a model squashed to zero height from producing NaN.
        const glm::vec3 up = glm::normalize(glm::vec3(f.model[1]) + 1e-9f);
        // The shape is lit once, by the direction of its upper side; its whole surface shares this
        // colour.
        const glm::vec4 color(light.Shade(glm::vec3(f.color), up), f.color.a);
        const MeshRenderer& mr = *f.renderer;
        // Only rectangular tops can be laid out in tiles; other shapes are filled plainly even if
        // they have a texture.
        const bool rectangle = mr.mesh == MeshShape::Plane || mr.mesh == MeshShape::Box;
        if (!mr.material->texture.empty() && rectangle)
            Textured(r, view, f, color);
        else
            Plain(r, view, f, color);
    }
}

// Where the level horizon lies on screen: a far point straight ahead, at the eye's height.
static float HorizonY(const RenderView& view) {
    // Drops the vertical part of the view direction. If almost nothing is left, the answer is just
    // above the screen when looking down, so ground fills it, and just below when looking up.
    glm::vec3 ahead(view.forward.x, 0.0f, view.forward.z);
    if (glm::dot(ahead, ahead) <= 1e-8f)
        return view.forward.y < 0 ? -1.0f : view.height + 1.0f;  // straight down or up
    const glm::vec3 far = view.eye + glm::normalize(ahead) * (view.farZ * 0.95f);
    const glm::vec3 cs = glm::vec3(view.view * glm::vec4(far, 1));
    // A point that is not in front of the camera cannot be projected; the bottom of the screen is
    // used instead.
    return cs.z < 0 ? view.ToPixels(cs).y : view.height;
}

void GroundLayer::Sky(SDL_Renderer* r, const RenderView& view, const glm::vec4& bg) {
    const glm::vec3 base(bg);
    // With fog the sky meets the ground in the fog's colour, so distant ground fades into it
    // without a visible line.
    const glm::vec3 horizon = RenderSettings::fog ? glm::vec3(RenderSettings::fogColor)
                                                  : glm::mix(base, glm::vec3(1.0f), 0.35f);
    const glm::vec3 zenith = base * glm::vec3(0.72f, 0.8f, 0.95f);
    const float y = HorizonY(view);
    const float W = view.width, H = view.height;
    // With a height of 1080 and the horizon at 300, the gradient starts at -780, so the top row is
    // already 72% of the way down. With the horizon at 1500 it starts at 0.
    const float top = std::min(0.0f, y - H);  // the gradient spans at least a screen
    const float hy = std::clamp(y, 0.0f, H);
    auto colorAt = [&](float py) {
        // Squaring keeps the upper part close to the zenith colour. The lower bound on the divisor
        // guards against a screen without height.
        const float t = std::clamp((py - top) / std::max(1.0f, y - top), 0.0f, 1.0f);
        return ToSdl(glm::mix(zenith, horizon, t * t));
    };
    vertices_.clear();
    auto quad = [&](float y0, float y1, SDL_Color c0, SDL_Color c1) {
        const SDL_Vertex a{{0, y0}, c0, {0, 0}}, b{{W, y0}, c0, {0, 0}};
        const SDL_Vertex c{{W, y1}, c1, {0, 0}}, d{{0, y1}, c1, {0, 0}};
        for (const SDL_Vertex& v : {a, b, c, a, c, d}) vertices_.push_back(v);
    };
    // The curve is sampled only at the two ends of the quad; between them the renderer blends
    // evenly.
    if (hy > 0) quad(0, hy, colorAt(0), colorAt(hy));
    // Fills everything below the horizon, so places no ground shape covers are still painted.
    if (hy < H) quad(hy, H, ToSdl(horizon), ToSdl(horizon));
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr,
                       0);
}

// Lays the picture over the top face tile by tile. Each tile is skipped if out of view, given a
// level by its size on screen, cut into smaller pieces when near, clipped and queued. The queues
// are drawn at the end, one batch per level, with the fog over them.
void GroundLayer::Textured(SDL_Renderer* r, const RenderView& view, const FlatShape& f,
                           const glm::vec4& color) {
    const MeshRenderer& mr = *f.renderer;
    const std::vector<SDL_Texture*>& levels = Levels(r, mr.material->texture);
    if (levels.empty()) return Plain(r, view, f, color);
    int texW = 0;
    SDL_QueryTexture(levels[0], nullptr, nullptr, &texW, nullptr);
    // The top face in the shape's own space, tiled by the picture's repeat length in world units.
    const float top = mr.mesh == MeshShape::Box ? mr.size.y * 0.5f : 0.0f;
    const glm::vec3 sx = glm::vec3(f.model[0]), sz = glm::vec3(f.model[2]);
    // Size in world units, the model's scale included, so a stretched shape gets more tiles rather
    // than larger ones.
    const float worldX = glm::length(sx) * mr.size.x, worldZ = glm::length(sz) * mr.size.z;
    // The lower bound keeps a repeat length of zero from giving endless tiles.
    const float tile = std::max(0.5f, mr.material->textureTile);
    // A side of 25 units with a tile of 4 gives 7 tiles, the last only one unit wide.
    const int nx = std::max(1, static_cast<int>(std::ceil(worldX / tile)));
    const int nz = std::max(1, static_cast<int>(std::ceil(worldZ / tile)));
    const float halfX = mr.size.x * 0.5f, halfZ = mr.size.z * 0.5f;
    // The tile's length turned back into the shape's own units, as the corners are built before
    // the model matrix is applied.
    const float stepX = mr.size.x * (tile / std::max(worldX, 1e-6f));
    const float stepZ = mr.size.z * (tile / std::max(worldZ, 1e-6f));
    // Half the diagonal of a square tile is about 0.71 of its side, so a sphere of 0.75 encloses
    // it.
    const float tileRadius = tile * 0.75f;
    // Ground closer than this is below the view; cut there, no corner projects to the huge
    // pixel coordinates that overflow the software rasteriser (it then reads past a texture).
    const float nearZ = -std::max(view.nearZ, kGroundNear);
    // Under the tiles, the picture's mean colour from the horizon down, so the hairline
    // cracks where tiles cut differently meet show ground, not sky.
    {
        // The call to Levels above has filled in this average.
        const glm::vec3 mean = glm::vec3(color) * averages_[mr.material->texture];
        // At the horizon as far as the fog takes it, clear at the bottom of the screen.
        const float far = RenderSettings::fog ? RenderSettings::FogVisibility(view.farZ) : 1.0f;
        const SDL_Color top = ToSdl(glm::mix(glm::vec3(RenderSettings::fogColor), mean, far));
        const SDL_Color bottom = ToSdl(mean);
        // Spans the whole width below the horizon, not just this shape, and covers what was
        // painted there before. A textured ground therefore belongs first among the flats.
        const float hy = std::clamp(HorizonY(view), 0.0f, view.height);
        const float W = view.width, H = view.height;
        const SDL_Vertex q[6] = {{{0, hy}, top, {0, 0}},   {{W, hy}, top, {0, 0}},
                                 {{W, H}, bottom, {0, 0}}, {{0, hy}, top, {0, 0}},
                                 {{W, H}, bottom, {0, 0}}, {{0, H}, bottom, {0, 0}}};
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        if (hy < H) SDL_RenderGeometry(r, nullptr, q, 6, nullptr, 0);
    }
    // Grouped by level so that each texture needs only one draw call.
    std::vector<std::vector<SDL_Vertex>> byLevel(levels.size());
    std::vector<SDL_Vertex> fogged;
    const SDL_Color fogColor = ToSdl(glm::vec3(RenderSettings::fogColor));
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < nz; ++j) {
            const float x0 = -halfX + i * stepX, z0 = -halfZ + j * stepZ;
            // The last tile stops at the shape's edge, and its picture coordinate stops with it:
            // one unit out of a tile of 4 ends at 0.25. The picture is thus cut off, not squeezed.
            const float x1 = std::min(halfX, x0 + stepX), z1 = std::min(halfZ, z0 + stepZ);
            const float u1 = (x1 - x0) / stepX, v1 = (z1 - z0) / stepZ;
            const glm::vec3 middle =
                glm::vec3(f.model * glm::vec4((x0 + x1) * 0.5f, top, (z0 + z1) * 0.5f, 1));
            if (view.Outside(middle, tileRadius)) continue;
            // The level whose size is nearest above the tile's size on screen.
            const float depth = std::max(view.nearZ, view.Depth(middle));
            const float pixels = view.PixelsAt(tile, depth);
            // With a picture 256 wide and a tile 50 pixels across, 128 and 64 are still large
            // enough and 32 is not, so level 2 is used.
            size_t level = 0;
            while (level + 1 < levels.size() && (texW >> (level + 1)) >= pixels) ++level;
            // Near tiles are cut smaller: the software rasteriser's fixed-point sums overflow
            // on triangles a few thousand pixels across and then read past the picture.
            const float nearest = std::max(kGroundNear, depth - tileRadius);
            // A tile that would span 1800 pixels at its nearest point is cut into 4 × 4 pieces.
            // The count stops at 16 per side.
            const int cuts = std::clamp(
                static_cast<int>(std::ceil(view.PixelsAt(tile, nearest) / 512.0f)), 1, 16);
            // A texel and a half in from the edges, where a pixel's centre may fall a little
            // outside its triangle; SDL also refuses a batch over a coordinate outside [0, 1].
            const float inset = 1.5f / static_cast<float>(std::max(1, texW >> level));
            for (int a = 0; a < cuts; ++a)
                for (int b = 0; b < cuts; ++b) {
                    // Coordinates stay within one copy of the picture, so the tiling does not
                    // depend on textures repeating.
                    const float ua = u1 * a / cuts, ub = u1 * (a + 1) / cuts;
                    const float va = v1 * b / cuts, vb = v1 * (b + 1) / cuts;
                    // The end of one piece and the start of the next come from the same formula,
                    // so they meet exactly.
                    const float xa = x0 + (x1 - x0) * a / cuts,
                                xb = x0 + (x1 - x0) * (a + 1) / cuts;
                    const float za = z0 + (z1 - z0) * b / cuts,
                                zb = z0 + (z1 - z0) * (b + 1) / cuts;
                    const glm::vec3 local[4] = {
                        {xa, top, za}, {xb, top, za}, {xb, top, zb}, {xa, top, zb}};
                    const glm::vec2 uv[4] = {{ua, va}, {ub, va}, {ub, vb}, {ua, vb}};
                    // A four-sided piece cut by one plane has at most five corners, so eight are
                    // enough.
                    Corner in[4], clipped[8];
                    for (int k = 0; k < 4; ++k)
                        in[k] = {glm::vec3(view.view * (f.model * glm::vec4(local[k], 1))), uv[k]};
                    const int n = ClipNear(in, 4, nearZ, clipped);
                    // Nothing is left to draw: the piece lies nearer than the cutting plane.
                    if (n < 3) continue;
                    // The colour multiplies the picture, so fog cannot ride on it: it is laid
                    // over afterwards.
                    SDL_Vertex v[8], mist[8];
                    for (int k = 0; k < n; ++k) {
                        v[k] = ProjectCorner(
                            view, clipped[k].p, color,
                            glm::clamp(clipped[k].uv, glm::vec2(inset), glm::vec2(1.0f - inset)),
                            false);
                        // The eye is the origin of camera space, so the corner's length is its
                        // distance. A visibility of 0.25 gives an alpha of 191.
                        const float fog =
                            RenderSettings::fog
                                ? 1.0f - RenderSettings::FogVisibility(glm::length(clipped[k].p))
                                : 0.0f;
                        // Uses the projected position of the tile's corner, so the fog covers
                        // exactly the same triangle.
                        mist[k] = {v[k].position, fogColor, {0, 0}};
                        mist[k].color.a =
                            static_cast<Uint8>(std::clamp(fog, 0.0f, 1.0f) * 255.0f + 0.5f);
                    }
                    // Splits the convex polygon into a fan around its first corner: five corners
                    // give 0-1-2, 0-2-3 and 0-3-4.
                    for (int k = 1; k + 1 < n; ++k) {
                        for (const SDL_Vertex& c : {v[0], v[k], v[k + 1]})
                            byLevel[level].push_back(c);
                        // Clear triangles are left out, so near ground or a scene without fog pays
                        // nothing for the overlay.
                        if (mist[0].color.a || mist[k].color.a || mist[k + 1].color.a)
                            for (const SDL_Vertex& c : {mist[0], mist[k], mist[k + 1]})
                                fogged.push_back(c);
                    }
                }
        }
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    for (size_t l = 0; l < levels.size(); ++l)
        if (!byLevel[l].empty())
            SDL_RenderGeometry(r, levels[l], byLevel[l].data(), static_cast<int>(byLevel[l].size()),
                               nullptr, 0);
    // Drawn after all levels, because the tiles do not blend and would wipe out fog laid down
    // earlier.
    if (!fogged.empty()) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(r, nullptr, fogged.data(), static_cast<int>(fogged.size()), nullptr, 0);
    }
}

// Fills a shape with its lit colour: takes its triangles, drops those not turned up, splits them,
// clips them near the eye and draws them in one batch.
void GroundLayer::Plain(SDL_Renderer* r, const RenderView& view, const FlatShape& f,
                        const glm::vec4& color) {
    const MeshRenderer& mr = *f.renderer;
    // Both lists keep their memory between calls and must be cleared at the start of each.
    static thread_local std::vector<ShapeTriangle> shape;
    static thread_local std::vector<WorldTriangle> pieces;
    shape.clear();
    pieces.clear();
    AppendShapeTriangles(mr.mesh, mr.size, shape);
    const glm::vec3 up = glm::normalize(glm::vec3(f.model[1]) + 1e-9f);
    for (const ShapeTriangle& t : shape) {
        glm::vec3 w[3];
        for (int i = 0; i < 3; ++i) w[i] = glm::vec3(f.model * glm::vec4(t.v[i], 1));
        // The direction depends on the order of the corners, so the test below relies on the
        // shapes being wound outwards.
        const glm::vec3 n = glm::cross(w[1] - w[0], w[2] - w[0]);
        // Only the faces turned up show from above; a plane shows either side.
        if (mr.mesh != MeshShape::Plane && glm::dot(n, up) <= 1e-9f) continue;
        // Colour is worked out at the corners and blended between them, so a large face needs the
        // extra corners.
        SplitInto(w, up, color, kMaxGroundEdge, pieces);
    }
    vertices_.clear();
    // Ground closer than this is below the view; cut there, no corner projects to the huge
    // pixel coordinates that overflow the software rasteriser (it then reads past a texture).
    const float nearZ = -std::max(view.nearZ, kGroundNear);
    for (const WorldTriangle& t : pieces) {
        // A triangle cut by one plane has at most four corners.
        Corner in[3], clipped[6];
        for (int k = 0; k < 3; ++k) in[k] = {glm::vec3(view.view * glm::vec4(t.v[k], 1)), {0, 0}};
        const int n = ClipNear(in, 3, nearZ, clipped);
        if (n < 3) continue;
        SDL_Vertex v[6];
        // Fog is not turned off here as it is for tiles, since there is no picture for the colour
        // to multiply.
        for (int k = 0; k < n; ++k) v[k] = ProjectCorner(view, clipped[k].p, color);
        for (int k = 1; k + 1 < n; ++k)
            for (const SDL_Vertex& c : {v[0], v[k], v[k + 1]}) vertices_.push_back(c);
    }
    // Only see-through shapes are blended; opaque ones simply replace what is beneath.
    SDL_SetRenderDrawBlendMode(r, color.a < 0.999f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    if (!vertices_.empty())
        SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           nullptr, 0);
}

}  // namespace sf
