/*
 * Draws animated figures as flat pictures taken from a sprite cache. A frame runs BeginFrame, then
 * Collect for the figure roots, then Finish, which fills drawn_ with what Draw can copy to the
 * screen. Collect stores pose, parts and health in figures_; Finish drops figures not seen this
 * frame, keeps those that died as fading ghosts, and has Place choose a picture, a rectangle and a
 * shadow. seen_ points into figures_, so that container must keep its elements in place while
 * others are added or erased.
 */
#include "frontend/sdl/figure_layer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "frontend/sdl/scene_parts.h"
#include "platform/anim/animator.h"
#include "platform/core/object.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/particles/particle_system.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/ui/slider.h"

namespace sf {
namespace {

constexpr float kFlashSeconds = 0.16f;

// Hashes whole 32-bit words by xor and multiply. The data must be aligned for uint32_t, and a tail
// shorter than a word is ignored: of 6 bytes, 4 count.
uint64_t MixWords(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const uint32_t*>(data);
    for (size_t i = 0; i < bytes / 4; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
    return h;
}

glm::mat4 LocalMatrix(const Transform& t) {
    // Applied to a point, this scales first, then rotates, then moves.
    glm::mat4 m =
        glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation());
    return glm::scale(m, t.localScale());
}

}  // namespace

void FigureLayer::BeginFrame(uint32_t frame) {
    frame_ = frame;
    seen_.clear();
    drawn_.clear();
    sprites_.Trim();  // nothing of the last frame's is held any more
    // A new scene: whatever went with the old one did not die.
    if (Time::timeSinceLevelLoad < lastLoadTime_) {
        // The clock running backwards, say from 42.0 to 0.1, marks the load. Without the clearing,
        // wounded figures of the old scene would turn into ghosts in Finish.
        figures_.clear();
        ghosts_.clear();
    }
    lastLoadTime_ = Time::timeSinceLevelLoad;
}

void FigureLayer::Collect(Object& root, const Animator& animator, uint32_t mask,
                          std::vector<WorldBar>& bars,
                          std::vector<const ParticleSystem*>& effects) {
    Figure& f = figures_[&root];
    const Transform& t = root.transform();
    if (f.object.get() != &root) {  // a new figure (or a new one at an old address)
        f = Figure{};
        f.object = &root;
        const glm::vec3 p = t.position();
        // A fraction drawn from the place where the figure first appeared, so that neighbours do
        // not idle in step: x 2 and z 3 give 0.74 + 1.83 = 2.57, a phase of 0.57.
        f.phase = std::fmod(std::abs(p.x * 0.37f + p.z * 0.61f), 1.0f);
    }
    // A root collected twice in a frame is taken once, or its bars and effects would be listed
    // double.
    if (f.seenFrame == frame_) return;
    f.seenFrame = frame_;
    f.seenAt = Time::time;
    f.position = t.position();
    f.scale = t.lossyScale();
    const glm::vec3 forward = t.forward();
    // Yaw 0 faces +Z and 90 faces +X.
    f.yaw = glm::degrees(std::atan2(forward.x, forward.z));
    const AnimatorStateInfo info = animator.GetCurrentAnimatorStateInfo(0);
    f.state = info.name;
    f.normalizedTime = info.normalizedTime;
    f.parts.clear();
    f.shape = 1469598103934665603ull;
    seen_.push_back(&f);
    // Starting from the identity keeps the root's own place, turn and scale out of the parts. The
    // shape key therefore stays the same while a figure walks about, and figures built alike share
    // it.
    CollectUnder(f, root, glm::mat4(1.0f), mask, bars, effects);
}

void FigureLayer::CollectUnder(Figure& f, Object& o, const glm::mat4& toFigure, uint32_t mask,
                               std::vector<WorldBar>& bars,
                               std::vector<const ParticleSystem*>& effects) {
    // The mask covers this object's meshes and bars; its effects are gathered regardless, and its
    // children are tested by their own layers.
    const bool inView = mask & (1u << (o.layer() & 31));
    for (const auto& c : o.components()) {
        if (const auto* mr = Exactly<MeshRenderer>(c.get())) {
            if (!inView || !mr->enabled()) continue;
            FigurePart part;
            part.mesh = mr->mesh;
            part.size = mr->size;
            part.color = mr->material->color;
            part.local =
                mr->center == glm::vec3(0.0f) ? toFigure : glm::translate(toFigure, mr->center);
            // The fourth column is where the part's centre sits in the figure's space, and the
            // limb is chosen from that alone.
            part.limb = LimbOf(glm::vec3(part.local[3]));
            // Whatever alters a part's picture has to be mixed in here, or figures that look
            // different would get the same key. The limb needs no mixing, as it follows from the
            // local matrix.
            f.shape = MixWords(f.shape, &part.mesh, sizeof part.mesh);
            f.shape = MixWords(f.shape, &part.size, sizeof part.size);
            f.shape = MixWords(f.shape, &part.local, sizeof part.local);
            f.shape = MixWords(f.shape, &part.color, sizeof part.color);
            f.parts.push_back(part);
        } else if (const auto* s = Exactly<Slider>(c.get())) {
            WorldBar bar;
            if (!inView || !s->enabled() || !WorldBarOf(*s, bar)) continue;
            bars.push_back(bar);
            // A bar that drops flashes the figure; a figure whose bar was ever shown was hurt.
            const float value = s->value();
            // The test is skipped while lastHealth is below zero, and the small margin ignores
            // rounding. A drop from 0.8 to 0.6 at time 10 flashes until 10.16.
            if (f.lastHealth >= 0.0f && value < f.lastHealth - 1e-4f)
                f.flashUntil = static_cast<float>(Time::time) + kFlashSeconds;
            f.lastHealth = value;
            f.wounded = true;
        } else if (const auto* e = Exactly<ParticleSystem>(c.get())) {
            if (e->enabled()) effects.push_back(e);
        }
    }
    // An inactive child is left out with everything beneath it.
    for (Object* child : o.children())
        if (child->activeInHierarchy())
            CollectUnder(f, *child, toFigure * LocalMatrix(child->transform()), mask, bars,
                         effects);
}

void FigureLayer::Finish(SDL_Renderer* r, const RenderView& view, const Lighting& light,
                         std::vector<glm::vec4>& shadows) {
    // For a view along +Z, up cross forward is +X; a view whose right is -X gives a negative
    // product and counts as mirrored.
    mirrored_ = glm::dot(glm::cross(glm::vec3(0, 1, 0), view.forward), view.right) < 0.0f;
    heading_ = std::round(glm::degrees(std::atan2(view.forward.x, view.forward.z)));
    // The heading enters in whole degrees, so tiny camera turns can keep using the same pictures.
    // Adding 1000 keeps the number positive before the unsigned cast: -180 becomes 820.
    lightKey_ =
        light.key ^ (mirrored_ ? 0x5bd1e995ull : 0ull) ^
        static_cast<uint64_t>(static_cast<int64_t>(heading_) + 1000) * 0x9E3779B97F4A7C15ull;
    for (auto it = figures_.begin(); it != figures_.end();) {
        Figure& f = it->second;
        if (f.seenFrame == frame_) {
            ++it;
            continue;
        }
        // A figure destroyed unhurt vanishes at once, and one that still exists but was not
        // collected is forgotten, so it starts afresh when it returns.
        if (f.wounded && !f.object) {  // destroyed after it was hurt: it died
            f.fellAt = f.seenAt;  // it fell when it was last there, however long ago that was drawn
            f.state = {};         // its animator went with it
            f.flashUntil = -1.0f;
            ghosts_.push_back(std::move(f));
        }
        it = figures_.erase(it);
    }
    for (Figure* f : seen_)
        if (!f->parts.empty()) Place(r, view, light, *f, shadows);
    ghosts_.erase(
        std::remove_if(ghosts_.begin(), ghosts_.end(),
                       [](const Figure& g) { return Time::time - g.fellAt > kGoneAfter; }),
        ghosts_.end());
    for (Figure& g : ghosts_) Place(r, view, light, g, shadows);
}

void FigureLayer::Place(SDL_Renderer* r, const RenderView& view, const Lighting& light, Figure& f,
                        std::vector<glm::vec4>& shadows) {
    const float size = std::max({f.scale.x, f.scale.y, f.scale.z});
    // For a scale of 2 the point tested lies 1.8 above the position, with a margin of 3.6.
    const glm::vec3 centre = f.position + glm::vec3(0.0f, 0.9f * f.scale.y, 0.0f);
    if (view.Outside(centre, 1.8f * size)) return;
    const float depth = view.Depth(centre);

    FigureStance s;
    s.yawDegrees = f.yaw;
    s.fromEye = view.orthographic ? view.forward : glm::normalize(centre - view.eye);
    s.pixelsPerUnit = view.PixelsAt(1.0f, depth);
    s.state = f.state;
    const bool idle = f.state.empty() || f.state == "Idle";
    // The phase shifts idling alone; other states keep exactly to the animator's time. A ghost,
    // whose state is empty, counts as idle.
    s.cycle = f.normalizedTime + (idle ? f.phase : 0.0f);
    float alpha = 1.0f;
    if (f.fellAt >= 0.0) {
        const float since = static_cast<float>(Time::time - f.fellAt);
        s.fallen = std::clamp(since / kFallSeconds, 0.0f, 1.0f);
        // Full until kLieUntil, then falling evenly to 0 at kGoneAfter; halfway between the two it
        // is 0.5.
        alpha = 1.0f - std::clamp((since - kLieUntil) / (kGoneAfter - kLieUntil), 0.0f, 1.0f);
    }
    // Runs from 1 down to 0: with 0.04 s left of 0.16 it is 0.25.
    s.flash = std::max(0.0f, (f.flashUntil - static_cast<float>(Time::time)) / kFlashSeconds);
    s.smooth = QualitySettings::antiAliasing > 0;
    if (RenderSettings::fog)
        s.fogVisibility = RenderSettings::FogVisibility(glm::length(centre - view.eye));
    const FigureSprite* sprite = sprites_.Get(r, LookOf(f.shape, lightKey_, s), f.parts, f.scale,
                                              light, mirrored_, heading_, frame_);
    if (!sprite) return;

    const SDL_FPoint feet = view.ToPixels(glm::vec3(view.view * glm::vec4(f.position, 1.0f)));
    // Pictures come in sizes a few per cent apart: copied as they are, unless far off.
    float k = s.pixelsPerUnit / sprite->pixelsPerUnit;
    // A wanted 51 pixels per unit against a picture's 50 gives 1.02 and is copied unscaled; 60
    // against 50 stays at 1.2.
    if (std::abs(k - 1.0f) < 0.04f) k = 1.0f;
    Drawn d;
    d.depth = depth;
    // The pointer is held until BeginFrame empties drawn_, so the cache must not drop this sprite
    // before then.
    d.sprite = sprite;
    // The anchor is the feet's place within the picture; whole pixels keep an unscaled copy sharp.
    d.rect = {std::round(feet.x - sprite->anchor.x * k), std::round(feet.y - sprite->anchor.y * k),
              sprite->w * k, sprite->h * k};
    d.alpha = static_cast<Uint8>(std::lround(alpha * 255.0f));
    if (d.rect.x > view.width || d.rect.y > view.height || d.rect.x + d.rect.w < 0 ||
        d.rect.y + d.rect.h < 0 || d.alpha == 0)
        return;
    drawn_.push_back(d);
    // The last value shrinks as a ghost fades: scale 1 at alpha 0.5 gives 0.3. Figures rejected
    // above cast no shadow.
    shadows.push_back({f.position.x, f.position.y, f.position.z, 0.6f * f.scale.x * alpha});
}

void FigureLayer::Draw(SDL_Renderer* r, const Drawn& d) const {
    // The setting stays with the texture, which several figures may share, so it is set before
    // each copy; otherwise a ghost's fade would carry over to the living.
    SDL_SetTextureAlphaMod(d.sprite->texture, d.alpha);
    SDL_RenderCopyF(r, d.sprite->texture, nullptr, &d.rect);
}

}  // namespace sf
