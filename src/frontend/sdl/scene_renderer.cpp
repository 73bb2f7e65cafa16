/*
 * Turns the object tree into a painter's-order picture held in an offscreen texture, then copies
 * that texture to the caller's target. Each frame Draw has Gather walk the tree and fill the lists
 * of flats, parts, bars and effects, after which figures and particles are prepared and Order
 * merges everything by depth. These steps share dirty_, visible_ and parts_, so their sequence
 * matters: later ones read what earlier ones filled. The union of changed screen boxes then
 * decides whether the texture is redrawn whole, redrawn inside a clip rectangle, or reused. Slots
 * in parts_ outlive the frame and are recycled through freeParts_.
 */
#include "frontend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include "frontend/sdl/sdl_color.h"

#include "frontend/sdl/unit_pose.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/ui/slider.h"

namespace sf {
namespace {

// These two values stand in Key::part where a slot number would be and tell Emit to look in
// transient_ or in the figure layer instead. Real slots count up from zero, so they stay clear of
// both.
constexpr uint32_t kTransient = 0xFFFFFFFFu;
constexpr uint32_t kFigure = 0xFFFFFFFEu;
constexpr float kFlashSeconds = 0.16f;
constexpr float kShadowAlpha = 0.42f;

// Folds the bytes in one at a time, so the result depends on their order as well as their values.
// Passing one result in as the next `h` chains several values into one key.
uint64_t Mix(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Hashes the value's own bytes: a pointer contributes its address, not what it points to. A type
// with padding would bring indeterminate bytes into the key and could make equal values look
// changed.
template <class T>
uint64_t Mix(uint64_t h, const T& value) {
    return Mix(h, &value, sizeof value);
}

Lighting CurrentLighting() {
    Lighting l;
    l.ambient = glm::vec3(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
    // Without a sun both vectors stay zero, and Shade then gives the ambient term alone.
    if (Light* sun = Light::sun()) {
        l.towardsLight = -sun->transform().forward();
        l.light = glm::vec3(sun->color) * sun->intensity;
    }
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, l.ambient);
    h = Mix(h, l.towardsLight);
    h = Mix(h, l.light);
    // Fog is not part of Lighting, but projected corners carry it in their colours. Having it in
    // the key makes a fog change discard kept shapes just as a light change does.
    h = Mix(h, RenderSettings::fog);
    h = Mix(h, RenderSettings::fogColor);
    h = Mix(h, RenderSettings::fogMode);
    h = Mix(h, RenderSettings::fogStartDistance);
    h = Mix(h, RenderSettings::fogEndDistance);
    h = Mix(h, RenderSettings::fogDensity);
    l.key = h;
    return l;
}

// Thin wide shapes lying on the ground (the turf, tracks, cells, lines) belong to the ground
// layer: under two thirds of a unit of height, the top below half a unit, wider than two.
bool LiesOnGround(const MeshRenderer& mr, const glm::mat4& m) {
    // Half the size, carried through the absolute values of the matrix, gives the half extents of
    // the world-aligned box, rotation included. A 10 × 0.1 × 10 slab at height 0 has ey = 0.05:
    // its height 0.1 is under 0.35, its top 0.05 is under 0.5 and its width 10 is over 2, so it
    // counts as ground.
    const glm::vec3 h = mr.size * 0.5f;
    auto extent = [&](int axis) {
        return std::abs(m[0][axis]) * h.x + std::abs(m[1][axis]) * h.y + std::abs(m[2][axis]) * h.z;
    };
    const float ey = extent(1);
    if (2.0f * ey >= 0.35f || m[3][1] + ey >= 0.5f) return false;
    return std::max(extent(0), extent(2)) * 2.0f > 2.0f;
}

// Compares bytes, not numbers: 0.0 and -0.0 count as different, which costs at most a needless
// rebuild.
bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void SceneRenderer::Draw(SDL_Renderer* r, int w, int h) {
    ++frame_;
    stats_ = {};
    Camera* cam = Camera::main();
    if (!cam) {
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        return;
    }
    const RenderView view = RenderView::Of(*cam, w, h);
    const uint64_t oldLight = lighting_.key;
    lighting_ = CurrentLighting();
    // No detail level is -1, so UpdatePart sees a difference in every part inside the view and
    // rebuilds it with the new light. A part outside the view keeps the mark until it comes back
    // in.
    if (oldLight != lighting_.key)
        for (ScenePart& p : parts_) p.detail = -1;  // relight everything
    // Must be emptied before Gather, which adds the old and new boxes of changed shapes to it.
    dirty_ = {};
    figures_.BeginFrame(frame_);
    Gather(view);
    // Needs the figures collected by Gather, and takes shadows_, which Gather has just emptied. It
    // must also come before Order and VolatileBox, which read the drawn figures.
    figures_.Finish(r, view, lighting_, shadows_);
    Particles(view);
    Order(view);

    // The frame is kept; only the region where something moved, appeared or went (now or
    // the frame before) is drawn again, clipped, unless the view or the ground changed or the
    // region is most of the screen. With nothing moving the frame is one copy.
    ScreenBox now = VolatileBox(view);
    ScreenBox dirty = dirty_;
    dirty.Add(now);
    // Last frame's box is needed as well as this frame's: without it a figure that walked away
    // would leave its old picture behind in the kept texture.
    dirty.Add(lastVolatile_);
    lastVolatile_ = now;
    const glm::vec4 background = cam->backgroundColor;
    // With no texture to keep the scene in, everything is drawn straight into the caller's target,
    // without a region or a copy.
    if (!EnsureSceneCache(r, w, h)) {
        DrawLayers(r, view, background, nullptr);
        return;
    }
    // The box is not cut to the screen here, so parts of it beyond the edge count too. On a 1000 ×
    // 500 target the limit is 200000 pixels: a 600 × 400 box gives 240000 and leads to a full
    // redraw.
    const float area = dirty.empty() ? 0.0f : (dirty.x1 - dirty.x0) * (dirty.y1 - dirty.y0);
    const bool full = !sceneValid_ || sceneView_ != view.key || area > 0.4f * w * h ||
                      ground_.Stale(r, view, lighting_, flatsKey_, w, h);
    if (full || !dirty.empty()) {
        SDL_Texture* target = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, scene_);
        if (full) {
            DrawLayers(r, view, background, nullptr);
        } else {
            // Rounds outwards and adds two pixels, then cuts to the target: an x range of 10.4 to
            // 20.2 becomes 8 to 23. If the box lies wholly off screen the range is empty and
            // nothing is drawn.
            const int x0 = std::max(0, static_cast<int>(std::floor(dirty.x0)) - 2);
            const int y0 = std::max(0, static_cast<int>(std::floor(dirty.y0)) - 2);
            const int x1 = std::min(w, static_cast<int>(std::ceil(dirty.x1)) + 2);
            const int y1 = std::min(h, static_cast<int>(std::ceil(dirty.y1)) + 2);
            if (x1 > x0 && y1 > y0) {
                const SDL_Rect clip{x0, y0, x1 - x0, y1 - y0};
                // The region equals the clip rectangle, so a shape Emit skips could not have
                // changed a pixel anyway. Still shapes that overlap it must be drawn again,
                // because the ground is painted over them first.
                ScreenBox region;
                region.Add(static_cast<float>(x0), static_cast<float>(y0));
                region.Add(static_cast<float>(x1), static_cast<float>(y1));
                SDL_RenderSetClipRect(r, &clip);
                DrawLayers(r, view, background, &region);
                SDL_RenderSetClipRect(r, nullptr);
            }
            stats_.partial = true;
        }
        // Puts back the target the caller had set; the final copy below goes there.
        SDL_SetRenderTarget(r, target);
        sceneValid_ = true;
        sceneView_ = view.key;
    } else {
        stats_.reused = true;
    }
    // Without blending the copy replaces the target's pixels outright, whatever alpha the scene
    // texture holds.
    SDL_SetTextureBlendMode(scene_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(r, scene_, nullptr, nullptr);
}

// Bounds what is redrawn every frame without change tracking: figures, particles, bars and
// shadows. It has to run after Finish and Particles. Bars are taken as at least 8 × 3 pixels and
// get a two-pixel margin: one that spans 20 pixels has a half width of 0.5 × 20 + 2 = 12.
ScreenBox SceneRenderer::VolatileBox(const RenderView& view) const {
    ScreenBox box;
    for (const FigureLayer::Drawn& d : figures_.drawn()) {
        box.Add(d.rect.x, d.rect.y);
        box.Add(d.rect.x + d.rect.w, d.rect.y + d.rect.h);
    }
    box.Add(transient_.box);
    for (const WorldBar& b : bars_) {
        const float depth = view.Depth(b.centre);
        if (depth < view.nearZ) continue;
        const SDL_FPoint at = view.ToPixels(glm::vec3(view.view * glm::vec4(b.centre, 1)));
        const float hw = 0.5f * std::max(8.0f, view.PixelsAt(b.size.x, depth)) + 2.0f;
        const float hh = 0.5f * std::max(3.0f, view.PixelsAt(b.size.y, depth)) + 2.0f;
        box.Add(at.x - hw, at.y - hh);
        box.Add(at.x + hw, at.y + hh);
    }
    for (const glm::vec4& sh : shadows_) {
        const glm::vec3 at(sh.x, sh.y, sh.z);
        const float depth = view.Depth(at);
        if (depth < view.nearZ) continue;
        const SDL_FPoint p = view.ToPixels(glm::vec3(view.view * glm::vec4(at, 1)));
        const float rad = view.PixelsAt(sh.w, depth) + 2.0f;
        box.Add(p.x - rad, p.y - rad);
        box.Add(p.x + rad, p.y + rad);
    }
    return box;
}

// There is no depth buffer, so the order of the calls decides what covers what. Only Emit receives
// the region; the other layers rely on the clip rectangle, which the caller must set beforehand.
void SceneRenderer::DrawLayers(SDL_Renderer* r, const RenderView& view, const glm::vec4& background,
                               const ScreenBox* region) {
    ground_.Draw(r, view, lighting_, background, flats_, flatsKey_);
    stats_.groundRedrawn = ground_.redrawnLastFrame();
    Shadows(r, view);
    Emit(r, region);
    DrawWorldBars(r, view, bars_);
}

// Returns true when scene_ fits this renderer and size. A new texture has no picture yet, so
// sceneValid_ is cleared and forces a full redraw. If creation fails scene_ stays null, and the
// next frame tries again.
bool SceneRenderer::EnsureSceneCache(SDL_Renderer* r, int w, int h) {
    if (sceneOwner_ != r) {
        if (scene_ && sceneOwner_) SDL_DestroyTexture(scene_);
        scene_ = nullptr;
        sceneOwner_ = r;
        sceneValid_ = false;
    }
    if (scene_ && sceneW_ == w && sceneH_ == h) return true;
    if (scene_) SDL_DestroyTexture(scene_);
    scene_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, w, h);
    sceneW_ = w;
    sceneH_ = h;
    sceneValid_ = false;
    return scene_ != nullptr;
}

// Call this while the renderer still exists, since SDL_DestroyRenderer frees the textures that
// belong to it. Drawing may go on afterwards: the null scene_ makes EnsureSceneCache create a new
// one.
void SceneRenderer::ReleaseTextures() {
    ground_.ReleaseTextures();
    figures_.ReleaseTextures();
    if (scene_) SDL_DestroyTexture(scene_);
    scene_ = nullptr;
    sceneOwner_ = nullptr;
    sceneValid_ = false;
}

glm::mat4 SceneRenderer::ModelOf(const MeshRenderer& mr) {
    glm::mat4 model = mr.transform().localToWorldMatrix();
    // Multiplying on the right applies the offset in local space, so the object's rotation and
    // scale act on it: a centre of (0, 1, 0) under a scale of 2 moves the shape two units. Column
    // 3 of the result is then the shape's world centre, as UpdatePart expects.
    if (mr.center != glm::vec3(0.0f)) model = model * glm::translate(glm::mat4(1.0f), mr.center);
    return model;
}

void SceneRenderer::Gather(const RenderView& view) {
    flats_.clear();
    visible_.clear();
    bars_.clear();
    shadows_.clear();
    effects_.clear();
    flatsKey_ = 1469598103934665603ull;
    const uint32_t mask = static_cast<uint32_t>(Camera::main()->cullingMask);
    // Starts from the roots, as Visit descends to the children itself; visiting a child here as
    // well would add its shapes twice.
    for (Object* o : World::Objects())
        if (!o->parent()) Visit(*o, view, mask);
    // Shapes gone from the scene free their slots.
    for (uint32_t i = 0; i < parts_.size(); ++i) {
        ScenePart& p = parts_[i];
        // A non-null key marks a slot in use, and an old seenFrame means the walk did not reach
        // its renderer this frame. Its last box becomes dirty so that the shape is wiped from the
        // kept picture.
        if (p.key && p.seenFrame != frame_) {
            dirty_.Add(p.box);
            // The entry may already point to another slot, when AddShape met a different renderer
            // at the same address. Erasing it then would cut off the new shape.
            if (auto it = partOf_.find(p.key); it != partOf_.end() && it->second == i)
                partOf_.erase(it);
            // The count survives the reset, so a reused slot gives a different signature in Order,
            // and the still list cannot keep triangles of the former shape.
            const uint32_t generation = p.generation + 1;
            p = ScenePart{};
            p.generation = generation;
            freeParts_.push_back(i);
        }
    }
}

void SceneRenderer::Visit(Object& o, const RenderView& view, uint32_t mask) {
    // An inactive object ends the walk for its whole subtree.
    if (!o.activeInHierarchy()) return;
    MeshRenderer* mr = nullptr;
    Slider* slider = nullptr;
    const Animator* animator = nullptr;
    for (const auto& c : o.components()) {
        if (auto* m = Exactly<MeshRenderer>(c.get()))
            mr = mr ? mr : m;
        else if (auto* s = Exactly<Slider>(c.get()))
            slider = slider ? slider : s;
        else if (auto* a = Exactly<Animator>(c.get()))
            animator = animator ? animator : a;
        else if (auto* e = Exactly<ParticleSystem>(c.get()); e && e->enabled())
            effects_.push_back(e);
    }
    // The return keeps the walk out of the children, which would otherwise be drawn a second time
    // as separate shapes.
    if (animator) {  // a figure: drawn whole, as one picture
        figures_.Collect(o, *animator, mask, bars_, effects_);
        return;
    }
    // The layer picks one bit of the mask, layer 5 being bit value 32; the `& 31` keeps the shift
    // within the word. A masked-out object hides only its own bar and shape, as its children are
    // still visited.
    if (mask & (1u << (o.layer() & 31))) {
        if (slider && slider->enabled()) {
            WorldBar bar;
            if (WorldBarOf(*slider, bar)) bars_.push_back(bar);
        }
        if (mr && mr->enabled()) AddShape(*mr, view);
    }
    for (Object* child : o.children()) Visit(*child, view, mask);
}

void SceneRenderer::AddShape(MeshRenderer& mr, const RenderView& view) {
    ++stats_.shapes;
    auto found = partOf_.find(&mr);
    uint32_t slot;
    // The index is keyed by address, which a new renderer can inherit from a destroyed one. The
    // slot is kept only if its handle still yields this renderer; otherwise a fresh slot is taken
    // and Gather frees the old one.
    if (found == partOf_.end() || parts_[found->second].renderer.get() != &mr) {
        if (found != partOf_.end()) partOf_.erase(found);
        if (freeParts_.empty()) {
            slot = static_cast<uint32_t>(parts_.size());
            parts_.emplace_back();
        } else {
            slot = freeParts_.back();
            freeParts_.pop_back();
        }
        const uint32_t generation = parts_[slot].generation + 1;
        parts_[slot] = ScenePart{};
        parts_[slot].generation = generation;
        parts_[slot].renderer = &mr;
        parts_[slot].key = &mr;
        partOf_[&mr] = slot;
    } else {
        slot = found->second;
    }
    ScenePart& part = parts_[slot];
    // Set before either early return, so that flat shapes and shapes outside the view keep their
    // slots.
    part.seenFrame = frame_;
    const glm::vec4 color = mr.material->color;
    const glm::mat4 model = ModelOf(mr);
    if (LiesOnGround(mr, model)) {
        flats_.push_back({&mr, model, color});
        // Chains identity, matrix, colour and mesh of each flat in visiting order. A change to one
        // of them, or a flat added or removed, alters the key by which the ground layer judges
        // whether its picture is stale.
        flatsKey_ = Mix(Mix(Mix(Mix(flatsKey_, &mr), model), color), mr.mesh);
        part.moved = false;
        return;
    }
    UpdatePart(part, mr, model, color, view);
    if (part.screen.empty() || part.projectedFor != view.key) return;  // outside the view
    visible_.push_back(slot);
}

void SceneRenderer::UpdatePart(ScenePart& p, const MeshRenderer& mr, const glm::mat4& model,
                               const glm::vec4& color, const RenderView& view) {
    // The lengths of the matrix's first three columns are its scales, so this is the size in world
    // units whatever the rotation. Half its diagonal is the radius of a sphere round the shape: 3
    // × 4 × 0 gives 2.5.
    const glm::vec3 worldSize =
        mr.size * glm::vec3(glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                            glm::length(glm::vec3(model[2])));
    const glm::vec3 centre = glm::vec3(model[3]);
    const float radius = 0.5f * glm::length(worldSize) + 1e-3f;
    // Leaving the view dirties the old box and drops the projection, but the triangles stay. On
    // return projectedFor differs from the view's key, so the part is projected again even if it
    // need not be rebuilt.
    if (view.Outside(centre, radius)) {
        dirty_.Add(p.box);
        p.box = {};
        p.screen.clear();
        p.projectedFor = 0;
        p.moved = true;
        return;
    }
    const float depth = view.Depth(centre);
    const int detail = DetailFor(mr.mesh, worldSize, view, depth);
    // A shape that slid by less than half a pixel since it was built has not moved on screen
    // (far drifting clouds): it keeps its triangles until the slide adds up to more.
    const bool slidAPixel =
        !SameMatrix(model, p.model) &&
        (std::memcmp(&model[0], &p.model[0], 3 * sizeof model[0]) != 0 ||
         view.PixelsAt(glm::length(glm::vec3(model[3]) - glm::vec3(p.model[3])), depth) >= 0.5f);
    const bool changed = slidAPixel || color != p.color || mr.mesh != p.mesh || mr.size != p.size ||
                         detail != p.detail || (detail == 0 && p.projectedFor != view.key);
    p.moved = changed;
    if (changed) {
        // Must come before ProjectPart gives the part its new box, or the old place would not be
        // redrawn.
        dirty_.Add(p.box);  // where it was
        p.model = model;
        p.color = color;
        p.mesh = mr.mesh;
        p.size = mr.size;
        p.detail = detail;
        p.centre = centre;
        p.radius = radius;
        BuildPart(p, view, lighting_);
        ++stats_.rebuilt;
    }
    if (changed || p.projectedFor != view.key) {
        ProjectPart(p, view);
        dirty_.Add(p.box);  // where it is
    }
}

void SceneRenderer::Particles(const RenderView& view) {
    // Particles have no positions of their own: a puff of small squares facing the eye around
    // the effect's object, scattered the same way every frame for the same place.
    constexpr int kMost = 12;
    transient_.screen.clear();
    transient_.box = {};
    for (const ParticleSystem* ps : effects_) {
        const int count = std::min(ps->particleCount(), kMost);
        if (count <= 0) continue;
        const glm::vec3 at = ps->transform().position();
        const float spread = std::max(0.3f, ps->startSize);
        // Offsets reach half a spread sideways and a whole one upwards, about 1.22 spreads at the
        // far corner, so a radius of 1.5 holds all the square centres.
        if (view.Outside(at, spread * 1.5f)) continue;
        const float size = std::clamp(ps->startSize * 0.3f, 0.1f, 1.2f);
        // The seed depends on the cell, a seventh of a unit wide, that holds the effect, so a
        // resting effect scatters alike each frame. The cast goes through a signed integer because
        // converting a negative float straight to unsigned is undefined.
        uint32_t h =
            static_cast<uint32_t>(static_cast<int32_t>(std::floor(at.x * 7.0f))) * 73856093u ^
            static_cast<uint32_t>(static_cast<int32_t>(std::floor(at.z * 7.0f))) * 19349663u;
        auto next = [&h] {
            h = h * 1664525u + 1013904223u;
            // The upper 24 bits over 2 to the 24th give 0 up to but not including 1, shifted here
            // to -0.5 up to 0.5.
            return static_cast<float>(h >> 8) / 16777216.0f - 0.5f;
        };
        for (int i = 0; i < count; ++i) {
            const glm::vec3 p = at + glm::vec3(next(), next() + 0.5f, next()) * spread;
            const glm::vec3 c = glm::vec3(view.view * glm::vec4(p, 1.0f));
            const float depth = -c.z;
            if (depth < view.nearZ || depth > view.farZ) continue;
            const SDL_Vertex centre = ProjectCorner(view, c, ps->startColor);
            // A square is at least 1.5 pixels wide, so distant particles do not vanish between
            // pixels.
            const float half = 0.5f * std::max(1.5f, view.PixelsAt(size, depth));
            ScreenTriangle t;
            t.depth = depth;
            t.corners = 4;
            t.translucent = ps->startColor.a < 0.999f;
            // The corners run round the edge of the square, as the triangle fan in Emit requires.
            const float dx[4] = {-half, half, half, -half}, dy[4] = {-half, -half, half, half};
            for (int k = 0; k < 4; ++k) {
                t.v[k] = centre;
                t.v[k].position.x += dx[k];
                t.v[k].position.y += dy[k];
                transient_.box.Add(t.v[k].position.x, t.v[k].position.y);
            }
            transient_.screen.push_back(t);
        }
    }
}

void SceneRenderer::Order(const RenderView& view) {
    auto farFirst = [](const Key& a, const Key& b) { return a.depth > b.depth; };
    uint64_t sig = Mix(1469598103934665603ull, view.key);
    for (uint32_t slot : visible_) {
        const ScenePart& p = parts_[slot];
        // Moved parts are left out, so a shape that starts or stops moving changes the signature
        // and the still list is sorted anew. While it holds, slots, projections and depths are the
        // same and still_ can be reused.
        if (!p.moved) sig = Mix(Mix(sig, slot), p.generation);
    }
    if (sig != stillKey_) {
        still_.clear();
        for (uint32_t slot : visible_) {
            const ScenePart& p = parts_[slot];
            if (p.moved) continue;
            for (uint32_t k = 0; k < p.screen.size(); ++k)
                if (p.screen[k].corners) still_.push_back({p.screen[k].depth, slot, k});
        }
        std::sort(still_.begin(), still_.end(), farFirst);
        stillKey_ = sig;
        stats_.orderRebuilt = true;
    }
    moving_.clear();
    for (uint32_t slot : visible_) {
        const ScenePart& p = parts_[slot];
        if (!p.moved) continue;
        for (uint32_t k = 0; k < p.screen.size(); ++k)
            if (p.screen[k].corners) moving_.push_back({p.screen[k].depth, slot, k});
    }
    for (uint32_t k = 0; k < transient_.screen.size(); ++k)
        if (transient_.screen[k].corners)
            moving_.push_back({transient_.screen[k].depth, kTransient, k});
    const auto& drawn = figures_.drawn();
    for (uint32_t k = 0; k < drawn.size(); ++k) moving_.push_back({drawn[k].depth, kFigure, k});
    std::sort(moving_.begin(), moving_.end(), farFirst);
    order_.resize(still_.size() + moving_.size());
    // order_ is resized first because merge writes into existing elements. On equal depth merge
    // takes from still_ first, so the moving item is drawn on top.
    std::merge(still_.begin(), still_.end(), moving_.begin(), moving_.end(), order_.begin(),
               farFirst);
    stats_.drawn = visible_.size();
    stats_.triangles = order_.size();
}

// Collects neighbouring triangles with the same blending into one draw call. The batch is flushed
// when blending changes and before each figure; holding it longer would break the far-to-near
// order.
void SceneRenderer::Emit(SDL_Renderer* r, const ScreenBox* region) {
    vertices_.clear();
    bool translucent = false;
    auto flush = [&] {
        if (vertices_.empty()) return;
        SDL_SetRenderDrawBlendMode(r, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           nullptr, 0);
        vertices_.clear();
    };
    for (const Key& k : order_) {
        if (k.part == kFigure) {
            const FigureLayer::Drawn& d = figures_.drawn()[k.triangle];
            ScreenBox box;
            box.Add(d.rect.x, d.rect.y);
            box.Add(d.rect.x + d.rect.w, d.rect.y + d.rect.h);
            if (region && !region->Overlaps(box)) continue;
            flush();
            figures_.Draw(r, d);
            continue;
        }
        const ScenePart& p = k.part == kTransient ? transient_ : parts_[k.part];
        if (region && !region->Overlaps(p.box)) continue;
        const ScreenTriangle& t = p.screen[k.triangle];
        if (t.translucent != translucent) {
            flush();
            translucent = t.translucent;
        }
        // Cuts the polygon into a fan from corner 0: four corners give (0, 1, 2) and (0, 2, 3),
        // three give a single triangle.
        for (int i = 1; i + 1 < t.corners; ++i) {
            vertices_.push_back(t.v[0]);
            vertices_.push_back(t.v[i]);
            vertices_.push_back(t.v[i + 1]);
        }
    }
    flush();
}

void SceneRenderer::Shadows(SDL_Renderer* r, const RenderView& view) {
    if (QualitySettings::shadows == ShadowQuality::Disable) return;
    const float reach = QualitySettings::shadowDistance;
    // Also keeps the fade below from dividing by zero.
    if (reach <= 0.0f) return;
    vertices_.clear();
    constexpr int kSides = 10;
    for (const glm::vec4& s : shadows_) {
        const glm::vec3 at(s.x, s.y + 0.03f, s.z);
        const float distance = glm::length(at - view.eye);
        if (distance > reach) continue;
        // Full strength up to 80% of the reach, then a linear fall to nothing. With a reach of 50,
        // a shadow at 45 gets 5 / 10 = 0.5 and a centre alpha of 0.21.
        const float fade = std::clamp((reach - distance) / (0.2f * reach), 0.0f, 1.0f);
        const glm::vec3 c = glm::vec3(view.view * glm::vec4(at, 1));
        // Nothing is clipped here, so a shadow whose near rim could cross the near plane is left
        // out whole.
        if (-c.z - s.w < view.nearZ) continue;
        SDL_Vertex centre{view.ToPixels(c), {0, 0, 0, Byte(kShadowAlpha * fade)}, {0, 0}};
        SDL_Vertex ring[kSides];
        for (int i = 0; i < kSides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSides;
            const glm::vec3 p = at + glm::vec3(std::cos(a) * s.w, 0.0f, std::sin(a) * s.w * 0.8f);
            // The rim has zero alpha, and interpolation from the dark centre gives the blob its
            // soft edge.
            ring[i] = {view.ToPixels(glm::vec3(view.view * glm::vec4(p, 1))), {0, 0, 0, 0}, {0, 0}};
        }
        for (int i = 0; i < kSides; ++i) {
            vertices_.push_back(centre);
            vertices_.push_back(ring[i]);
            // The modulo joins the last rim point to the first and closes the ring.
            vertices_.push_back(ring[(i + 1) % kSides]);
        }
    }
    if (vertices_.empty()) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr,
                       0);
    vertices_.clear();
}

}  // namespace sf
