/*
 * Turns a figure's parts into a small picture once per quantised look and hands out the kept copy
 * afterwards. LookOf rounds a stance into a FigureLook, which is the key of the store; Get returns
 * the picture under that key or has Raster make it. Raster rebuilds the pose, turn, tilt and size
 * from the rounded key alone, so figures with equal keys can share a picture. It paints into a
 * scratch surface that EnsureScratch grows, averages the samples down and uploads the result to
 * the owning renderer. Trim must run from time to time, since Get only adds.
 */
#include "frontend/sdl/figure_sprites.h"

#include <algorithm>
#include <cmath>
#include "frontend/sdl/sdl_color.h"

#include <glm/gtc/matrix_transform.hpp>

#include "frontend/sdl/shape_mesh.h"
#include "platform/render/render_settings.h"

namespace sf {
namespace {

// A figure is drawn as seen straight ahead: where it stands across the view only turns it
// (its turn is taken against the line of sight); the light is turned by the camera's heading.
constexpr float kYawStep = 22.5f;        // degrees of turn against the line of sight
// An elevation of 34° falls into bucket 3 and is drawn as if seen from 30°.
constexpr float kElevationStep = 10.0f;  // degrees
// One step is a factor of 2^(1/10), about 7%, so a picture is at most about 3.5% off the size
// asked for.
constexpr float kScaleSteps = 10.0f;     // sizes per doubling: close enough to copy unscaled
constexpr float kMaxPixelsPerUnit = 256.0f;
// Must stay at or below 16, because the pose code keeps the frame in the remainder of a division
// by 16.
constexpr int kFrames = 8;  // pose frames per loop
constexpr int kFallFrames = 8;
// Far above the largest standing code, 3 * 16 + 7 = 55, so one comparison tells falling from
// standing.
constexpr int kFallPose = 1000;
constexpr size_t kPixelBudget = 16u << 20;  // 64 MB of pictures
constexpr size_t kSpriteBudget = 40000;
// Limit for each side of the scratch area in samples; at two samples per pixel a picture can be
// 1024 pixels wide.
constexpr int kMaxRaster = 2048;

// A state that is not listed, the empty one included, becomes 0 and is drawn as Idle. The codes go
// into the look's key and StateName turns them back, so the two lists must change together.
int StateCode(std::string_view s) {
    if (s == "Running") return 1;
    if (s == "Attacking") return 2;
    if (s == "Summoning") return 3;
    return 0;
}

std::string_view StateName(int code) {
    switch (code) {
        case 1:
            return "Running";
        case 2:
            return "Attacking";
        case 3:
            return "Summoning";
        default:
            return "Idle";
    }
}

// Rounds to the nearest step, so a bucket is centred on its multiple: with a step of 22.5, both 12
// and 33 give 1.
int16_t Bucket(float value, float step) {
    return static_cast<int16_t>(std::lround(value / step));
}

}  // namespace

// Mixes in every field that the equality of FigureLook compares. The signed fields pass through
// unsigned types of their own width first; otherwise a negative elevation would be sign-extended
// over the bits of its neighbours.
size_t FigureLookHash::operator()(const FigureLook& k) const {
    uint64_t h = k.shape * 0x9E3779B97F4A7C15ull ^ k.light;
    auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ull; };
    mix(static_cast<uint64_t>(static_cast<uint32_t>(k.pose)));
    mix(static_cast<uint64_t>(static_cast<uint16_t>(k.yaw)) |
        static_cast<uint64_t>(static_cast<uint16_t>(k.elevation)) << 32 |
        static_cast<uint64_t>(static_cast<uint16_t>(k.scale)) << 48);
    mix(static_cast<uint64_t>(static_cast<uint8_t>(k.flash)) |
        static_cast<uint64_t>(static_cast<uint8_t>(k.fog)) << 8 |
        static_cast<uint64_t>(static_cast<uint8_t>(k.samples)) << 16);
    return static_cast<size_t>(h);
}

// Rounds a stance to the key that Raster later reads back. Anything that changes the picture has
// to end up in this key or in the shape and light values passed in, or two different figures would
// share one picture.
FigureLook LookOf(uint64_t shape, uint64_t light, const FigureStance& s) {
    FigureLook k;
    k.shape = shape;
    k.light = light;
    // Keeps only the fraction, so 2.3 becomes 0.3. A tiny negative cycle can round up to exactly
    // 1.0, which is why the frame below is capped at kFrames - 1.
    const float cycle = s.cycle - std::floor(s.cycle);
    // Falling wins over the animator's state. Half fallen gives 1000 + 4; attacking at cycle 0.3
    // gives 2 * 16 + 2 = 34.
    if (s.fallen >= 0.0f)
        k.pose = kFallPose + std::clamp(static_cast<int>(s.fallen * kFallFrames), 0, kFallFrames);
    else
        k.pose = StateCode(s.state) * 16 + std::min(kFrames - 1, static_cast<int>(cycle * kFrames));
    const glm::vec3 d = s.fromEye;
    const float flat = std::sqrt(d.x * d.x + d.z * d.z);
    // Zero along +z. Seen from straight above or below there is no direction across the ground, so
    // the azimuth is set to 0.
    const float azimuth = flat > 1e-6f ? glm::degrees(std::atan2(d.x, d.z)) : 0.0f;
    const int yawSteps = static_cast<int>(360.0f / kYawStep);
    // The double remainder brings the turn into 0..15 from either side: 350° rounds to 16 and
    // wraps to 0, while -30° rounds to -1 and becomes 15.
    k.yaw = static_cast<int16_t>(
        ((Bucket(s.yawDegrees - azimuth, kYawStep) % yawSteps) + yawSteps) % yawSteps);
    // Positive when the eye looks down on the figure, because d.y is then negative.
    k.elevation = Bucket(glm::degrees(std::atan2(-d.y, flat)), kElevationStep);
    // The lower bound keeps the logarithm finite for a size of zero. For example, 50 pixels per
    // unit is stored as 56, and Raster draws it at 2^5.6, about 48.5.
    const float ppu = std::clamp(s.pixelsPerUnit, 0.05f, kMaxPixelsPerUnit);
    k.scale = static_cast<int16_t>(std::lround(std::log2(ppu) * kScaleSteps));
    // Rounds up, so even a faint flash shows: 0.1 gives level 1 of 3, and only zero gives none.
    k.flash = static_cast<int8_t>(std::ceil(std::clamp(s.flash, 0.0f, 1.0f) * 3.0f));
    k.samples = static_cast<int8_t>(s.smooth ? 2 : 1);
    k.fog = static_cast<int8_t>(std::lround(std::clamp(s.fogVisibility, 0.0f, 1.0f) * 16.0f));
    return k;
}

// The textures belong to the renderer they were made for, so that renderer must still exist here
// unless Release has already run.
FigureSprites::~FigureSprites() {
    Release();
}

void FigureSprites::Release() {
    for (auto& [look, sprite] : sprites_)
        if (sprite.texture) SDL_DestroyTexture(sprite.texture);
    sprites_.clear();
    pixels_ = 0;
    owner_ = nullptr;
    // The software renderer draws into the scratch surface, so it goes before the surface does.
    if (raster_) SDL_DestroyRenderer(raster_);
    if (scratch_) SDL_FreeSurface(scratch_);
    raster_ = nullptr;
    scratch_ = nullptr;
}

// The returned pointer leads into the map. It stays valid while other looks are added, but not
// after Trim drops the entry or Release clears the map.
const FigureSprite* FigureSprites::Get(SDL_Renderer* target, const FigureLook& look,
                                       const std::vector<FigurePart>& parts,
                                       const glm::vec3& figureScale, const Lighting& light,
                                       bool mirrored, float heading, uint32_t frame) {
    // Textures cannot move between renderers, so a new target starts from nothing. Release also
    // clears owner_, so it is set afterwards; Raster uploads to owner_.
    if (owner_ != target) {
        Release();
        owner_ = target;
    }
    auto found = sprites_.find(look);
    if (found == sprites_.end()) {
        FigureSprite sprite;
        Raster(look, parts, figureScale, light, mirrored, heading,
               sprite);  // an empty look is kept too
        found = sprites_.emplace(look, sprite).first;
        // Adds 0 for a look that left no picture; such an entry counts only against kSpriteBudget.
        pixels_ += static_cast<size_t>(sprite.w) * sprite.h;
        ++drawn_;
    }
    // Stamped on every request, not just on creation, because Trim orders by it.
    found->second.used = frame;
    return found->second.texture ? &found->second : nullptr;
}

// Once either budget is exceeded, drops the oldest entries until both are at three quarters:
// 12,582,912 pixels and 30,000 looks. The gap keeps the sort from being repeated for each picture
// added after that.
void FigureSprites::Trim() {
    drawn_ = 0;
    if (pixels_ <= kPixelBudget && sprites_.size() <= kSpriteBudget) return;
    // Holds copies of the keys, so erasing from the map below does not pull a key away while it is
    // in use.
    std::vector<std::pair<uint32_t, FigureLook>> byUse;
    byUse.reserve(sprites_.size());
    for (const auto& [look, sprite] : sprites_) byUse.emplace_back(sprite.used, look);
    std::sort(byUse.begin(), byUse.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, look] : byUse) {
        if (pixels_ <= kPixelBudget * 3 / 4 && sprites_.size() <= kSpriteBudget * 3 / 4) break;
        auto it = sprites_.find(look);
        pixels_ -= static_cast<size_t>(it->second.w) * it->second.h;
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        sprites_.erase(it);
    }
}

// Grows each side on its own and does not shrink: 100×300 followed by 200×100 ends as 200×300. The
// old contents are lost when it grows.
bool FigureSprites::EnsureScratch(int w, int h) {
    if (scratch_ && scratch_->w >= w && scratch_->h >= h) return true;
    const int sw = std::max(w, scratch_ ? scratch_->w : 0);
    const int sh = std::max(h, scratch_ ? scratch_->h : 0);
    if (raster_) SDL_DestroyRenderer(raster_);
    if (scratch_) SDL_FreeSurface(scratch_);
    raster_ = nullptr;
    scratch_ = SDL_CreateRGBSurfaceWithFormat(0, sw, sh, 32, SDL_PIXELFORMAT_ABGR8888);
    if (scratch_) raster_ = SDL_CreateSoftwareRenderer(scratch_);
    return raster_ != nullptr;
}

// Returns false and leaves `out` empty when nothing is visible, the picture would be too large or
// SDL fails. There is no depth buffer, so triangles are painted from far to near.
bool FigureSprites::Raster(const FigureLook& look, const std::vector<FigurePart>& parts,
                           const glm::vec3& figureScale, const Lighting& light, bool mirrored,
                           float heading, FigureSprite& out) {
    // Seen along +z, tilted down by the elevation; the light turned to match.
    const float el = glm::radians(look.elevation * kElevationStep);
    // View direction, right and up form the picture's axes. At 30° the direction is (0, -0.5,
    // 0.87) and up is (0, 0.87, 0.5).
    const glm::vec3 f(0.0f, -std::sin(el), std::cos(el));
    const glm::vec3 r(mirrored ? -1.0f : 1.0f, 0.0f, 0.0f);
    const glm::vec3 u(0.0f, std::cos(el), std::sin(el));
    Lighting lit = light;
    const glm::mat3 unturn =
        glm::mat3(glm::rotate(glm::mat4(1.0f), glm::radians(-heading), {0, 1, 0}));
    lit.towardsLight = unturn * light.towardsLight;
    const float ppu = std::exp2(look.scale / kScaleSteps);
    const int n = look.samples > 1 ? 2 : 1;  // samples along each side of a pixel
    const float s2 = static_cast<float>(n) * ppu;

    // The figure's turn and size, and its fall about the feet (backwards, away from its front).
    glm::mat4 body = glm::rotate(glm::mat4(1.0f), glm::radians(look.yaw * kYawStep), {0, 1, 0});
    // These calls multiply on the right, so a point is tilted by the fall first, then scaled, then
    // turned. The fall is therefore about the figure's own x axis, whichever way it faces.
    body = glm::scale(body, figureScale);
    FigureMotion motion;
    if (look.pose >= kFallPose) {
        // Squaring makes the fall speed up: frame 4 of 8 is tilted by 22°, frame 8 by 88°.
        const float t = static_cast<float>(look.pose - kFallPose) / kFallFrames;
        body = glm::rotate(body, glm::radians(-88.0f * t * t), {1, 0, 0});
        motion.state = "Idle";
    } else {
        motion.state = StateName(look.pose / 16);
        // Takes the middle of the frame's span: frame 2 of 8 stands for 0.25 to 0.375 and is posed
        // at 0.3125.
        motion.normalizedTime = (static_cast<float>(look.pose % 16) + 0.5f) / kFrames;
    }
    const float flash = 0.7f * static_cast<float>(look.flash) / 3.0f;
    const float fog = static_cast<float>(look.fog) / 16.0f;
    const glm::vec3 fogColor(RenderSettings::fogColor);

    // Kept between calls only to reuse its memory; it is cleared for each part.
    static thread_local std::vector<ShapeTriangle> shape;
    tris_.clear();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const FigurePart& part : parts) {
        if (part.color.a <= 0.0f) continue;
        // Read from the right: the part is placed in the figure, moved with its limb, then turned
        // and sized with the whole body.
        const glm::mat4 m = body * PoseOf(part.limb, motion) * part.local;
        const glm::vec3 centre(m[3]);
        // Width of the part in samples, by its wider horizontal side. It sets how finely the shape
        // is cut, so small parts cost few triangles.
        const float across = s2 * std::max(glm::length(glm::vec3(m[0])) * part.size.x,
                                           glm::length(glm::vec3(m[2])) * part.size.z);
        shape.clear();
        AppendShapeTriangles(part.mesh, part.size, shape,
                             std::clamp(static_cast<int>(across * 0.4f), 5, kMaxSegments));
        const bool twoSided = part.mesh == MeshShape::Plane;
        const glm::vec3 up = glm::normalize(glm::vec3(m[1]) + 1e-9f);
        glm::vec3 albedo(part.color);
        albedo = glm::mix(albedo, glm::vec3(1.0f), flash);
        for (const ShapeTriangle& t : shape) {
            glm::vec3 w[3];
            for (int i = 0; i < 3; ++i) w[i] = glm::vec3(m * glm::vec4(t.v[i], 1));
            glm::vec3 n = glm::cross(w[1] - w[0], w[2] - w[0]);
            const float len = glm::length(n);
            // A triangle without area has no normal, and dividing by its length would spread NaN
            // into the colour.
            if (len < 1e-12f) continue;
            n /= len;
            if (twoSided) {
                // Lights a plane on whichever side is turned to the eye, so it is not culled.
                n = glm::dot(up, f) < 0.0f ? up : -up;
            } else {
                // Points the normal away from the part's centre whatever the order of the corners.
                // This holds for convex shapes built around their own origin.
                if (glm::dot(n, (w[0] + w[1] + w[2]) / 3.0f - centre) < 0.0f) n = -n;
                if (glm::dot(n, f) >= 0.0f) continue;  // facing away
            }
            glm::vec3 c = lit.Shade(albedo, n);
            if (look.fog < 16) c = glm::mix(fogColor, c, fog);
            const SDL_Color sc{Byte(c.r), Byte(c.g), Byte(c.b), Byte(part.color.a)};
            Tri tri;
            tri.depth = glm::dot((w[0] + w[1] + w[2]) / 3.0f, f);
            for (int i = 0; i < 3; ++i) {
                // Screen y grows downwards, hence the minus. The figure's origin lands on (0, 0),
                // so the bounds are relative to the feet.
                const glm::vec2 p(glm::dot(w[i], r) * s2, -glm::dot(w[i], u) * s2);
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
                tri.v[i] = {{p.x, p.y}, sc, {0, 0}};
            }
            tris_.push_back(tri);
        }
    }
    if (tris_.empty()) return false;
    // Whole pixels of the final picture with a pixel of margin on every side.
    const float inv = 1.0f / static_cast<float>(n);
    // With two samples per pixel, a left edge at -10.4 becomes -5.2 pixels, is floored to -6 and
    // gets a margin, giving -7. Being whole, the anchor -origin adds no fraction of a pixel.
    const glm::vec2 origin = glm::floor(lo * inv) - 1.0f;
    const int w = static_cast<int>(std::ceil(hi.x * inv) - origin.x) + 1;
    const int h = static_cast<int>(std::ceil(hi.y * inv) - origin.y) + 1;
    if (w <= 0 || h <= 0 || n * w > kMaxRaster || n * h > kMaxRaster) return false;
    if (!EnsureScratch(n * w, n * h)) return false;

    // Farthest first, by the depth of each triangle's middle, so nearer ones paint over it.
    std::sort(tris_.begin(), tris_.end(),
              [](const Tri& a, const Tri& b) { return a.depth > b.depth; });
    vertices_.clear();
    for (const Tri& t : tris_)
        for (const SDL_Vertex& v : t.v)
            vertices_.push_back(
                {{v.position.x - n * origin.x, v.position.y - n * origin.y}, v.color, v.tex_coord});
    const SDL_Rect area{0, 0, n * w, n * h};
    // Clears only the part in use to transparent; the scratch may be larger and still holds an
    // earlier picture.
    SDL_FillRect(scratch_, &area, 0);
    SDL_SetRenderDrawBlendMode(raster_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(raster_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       nullptr, 0);
    // SDL queues drawing commands; without the flush, the pixels read below could still lack the
    // triangles.
    SDL_RenderFlush(raster_);

    // Average n×n samples, weighting colour by coverage so edges do not darken.
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
    if (!small) return false;
    const auto* src = static_cast<const uint8_t*>(scratch_->pixels);
    auto* dst = static_cast<uint8_t*>(small->pixels);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With two opaque samples of red 200 and two empty ones, the sum is 102000 and alpha
            // 510, giving red 200 at alpha 127. A plain average would have darkened the red to
            // 100.
            int sum[3] = {0, 0, 0}, alpha = 0;
            for (int dy = 0; dy < n; ++dy)
                for (int dx = 0; dx < n; ++dx) {
                    const uint8_t* p = src + (n * y + dy) * scratch_->pitch + (n * x + dx) * 4;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * p[3];
                    alpha += p[3];
                }
            uint8_t* q = dst + y * small->pitch + x * 4;
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>(alpha ? sum[c] / alpha : 0);
            q[3] = static_cast<uint8_t>(alpha / (n * n));
        }
    out.texture = SDL_CreateTextureFromSurface(owner_, small);
    SDL_FreeSurface(small);
    if (!out.texture) return false;
    SDL_SetTextureBlendMode(out.texture, SDL_BLENDMODE_BLEND);
    out.w = w;
    out.h = h;
    out.anchor = -origin;
    // The rounded size the picture was really drawn at, not the one first asked for.
    out.pixelsPerUnit = ppu;
    return true;
}

}  // namespace sf
