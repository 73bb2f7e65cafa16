#include "frontend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

constexpr uint32_t kTransient = 0xFFFFFFFFu;
constexpr float kFlashSeconds = 0.16f;
constexpr float kShadowAlpha = 0.42f;

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

uint64_t Mix(uint64_t h, const void* data, size_t bytes) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

template <class T>
uint64_t Mix(uint64_t h, const T& value) {
    return Mix(h, &value, sizeof value);
}

Lighting CurrentLighting() {
    Lighting l;
    l.ambient = glm::vec3(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
    if (Light* sun = Light::sun()) {
        l.towardsLight = -sun->transform().forward();
        l.light = glm::vec3(sun->color) * sun->intensity;
    }
    uint64_t h = 1469598103934665603ull;
    h = Mix(h, l.ambient);
    h = Mix(h, l.towardsLight);
    h = Mix(h, l.light);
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
    const glm::vec3 h = mr.size * 0.5f;
    auto extent = [&](int axis) {
        return std::abs(m[0][axis]) * h.x + std::abs(m[1][axis]) * h.y + std::abs(m[2][axis]) * h.z;
    };
    const float ey = extent(1);
    if (2.0f * ey >= 0.35f || m[3][1] + ey >= 0.5f) return false;
    return std::max(extent(0), extent(2)) * 2.0f > 2.0f;
}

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
    if (oldLight != lighting_.key)
        for (ScenePart& p : parts_) p.detail = -1;  // relight everything
    Gather(view);
    ground_.Draw(r, view, lighting_, cam->backgroundColor, flats_, flatsKey_);
    stats_.groundRedrawn = ground_.redrawnLastFrame();
    Shadows(r, view);
    Particles(view);
    Order(view);
    Emit(r);
    DrawWorldBars(r, view, bars_);
}

SceneRenderer::Figure* SceneRenderer::FigureOf(Object& o) {
    for (Transform* t = &o.transform(); t; t = t->parent()) {
        Object& candidate = t->gameObject();
        Animator* a = candidate.GetComponent<Animator>();
        if (!a) continue;
        Figure& f = figures_[&candidate];
        if (f.object.get() != &candidate) {  // a new figure (or a new one at an old address)
            f = Figure{};
            f.object = &candidate;
            const glm::vec3 p = candidate.transform().position();
            f.phase = std::fmod(std::abs(p.x * 0.37f + p.z * 0.61f), 1.0f);
        }
        if (f.seenFrame != frame_) {
            f.seenFrame = frame_;
            f.world = candidate.transform().localToWorldMatrix();
            f.toLocal = glm::inverse(f.world);
            const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
            f.state = info.name;
            f.normalizedTime = info.normalizedTime;
            f.flashing = Time::time < f.flashUntil;
        }
        return &f;
    }
    return nullptr;
}

glm::mat4 SceneRenderer::ModelOf(const MeshRenderer& mr, Figure* fig, glm::vec4& color) const {
    glm::mat4 model = mr.transform().localToWorldMatrix();
    if (mr.center != glm::vec3(0.0f)) model = model * glm::translate(glm::mat4(1.0f), mr.center);
    color = mr.material.color;
    if (!fig) return model;
    const glm::mat4 local = fig->toLocal * model;
    const FigureMotion motion{fig->state, fig->normalizedTime, fig->phase};
    model = fig->world * PoseOf(LimbOf(glm::vec3(local[3])), motion) * local;
    if (fig->flashing) {
        const float left = (fig->flashUntil - Time::time) / kFlashSeconds;
        color = glm::vec4(glm::mix(glm::vec3(color), glm::vec3(1.0f), 0.7f * left), color.a);
    }
    return model;
}

void SceneRenderer::Gather(const RenderView& view) {
    flats_.clear();
    visible_.clear();
    bars_.clear();
    shadows_.clear();
    flatsKey_ = 1469598103934665603ull;
    const Camera* cam = Camera::main();
    for (Object* o : World::Objects()) {
        if (!o->activeInHierarchy()) continue;
        if (!(cam->cullingMask & (1 << (o->layer() & 31)))) continue;
        if (Slider* s = o->GetComponent<Slider>(); s && s->enabled()) {
            WorldBar bar;
            if (WorldBarOf(*s, bar)) {
                bars_.push_back(bar);
                if (Figure* f = FigureOf(*o)) {
                    const float value = s->value();
                    if (f->lastHealth >= 0.0f && value < f->lastHealth - 1e-4f)
                        f->flashUntil = Time::time + kFlashSeconds;
                    f->lastHealth = value;
                }
            }
        }
        MeshRenderer* mr = o->GetComponent<MeshRenderer>();
        if (!mr || !mr->enabled()) continue;
        ++stats_.shapes;

        auto found = partOf_.find(mr);
        uint32_t slot;
        if (found == partOf_.end() || parts_[found->second].renderer.get() != mr) {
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
            parts_[slot].renderer = mr;
            parts_[slot].key = mr;
            partOf_[mr] = slot;
        } else {
            slot = found->second;
        }
        ScenePart& part = parts_[slot];
        part.seenFrame = frame_;
        Figure* fig = FigureOf(*o);
        glm::vec4 color;
        const glm::mat4 model = ModelOf(*mr, fig, color);
        if (LiesOnGround(*mr, model)) {
            flats_.push_back({mr, model, color});
            flatsKey_ = Mix(Mix(Mix(Mix(flatsKey_, mr), model), color), mr->mesh);
            part.moved = false;
            continue;
        }
        UpdatePart(part, *mr, model, color, view);
        if (part.screen.empty() || part.projectedFor != view.key) continue;  // outside the view
        visible_.push_back(slot);
        if (fig && fig->shadowFrame != frame_) {  // one shadow per figure, under its feet
            fig->shadowFrame = frame_;
            const glm::vec3 at = glm::vec3(fig->world[3]);
            const float scale = glm::length(glm::vec3(fig->world[0]));
            shadows_.push_back({at.x, at.y, at.z, 0.6f * scale});
        }
    }
    // Shapes gone from the scene free their slots.
    for (uint32_t i = 0; i < parts_.size(); ++i) {
        ScenePart& p = parts_[i];
        if (p.key && p.seenFrame != frame_) {
            if (auto it = partOf_.find(p.key); it != partOf_.end() && it->second == i)
                partOf_.erase(it);
            const uint32_t generation = p.generation + 1;
            p = ScenePart{};
            p.generation = generation;
            freeParts_.push_back(i);
        }
    }
    for (auto it = figures_.begin(); it != figures_.end();)
        it = it->second.seenFrame + 2 < frame_ ? figures_.erase(it) : std::next(it);
}

void SceneRenderer::UpdatePart(ScenePart& p, const MeshRenderer& mr, const glm::mat4& model,
                               const glm::vec4& color, const RenderView& view) {
    const glm::vec3 worldSize = mr.size * glm::vec3(glm::length(glm::vec3(model[0])),
                                                    glm::length(glm::vec3(model[1])),
                                                    glm::length(glm::vec3(model[2])));
    const glm::vec3 centre = glm::vec3(model[3]);
    const float radius = 0.5f * glm::length(worldSize) + 1e-3f;
    if (view.Outside(centre, radius)) {
        p.screen.clear();
        p.projectedFor = 0;
        p.moved = true;
        return;
    }
    const int detail = DetailFor(mr.mesh, worldSize, view, view.Depth(centre));
    const bool changed = !SameMatrix(model, p.model) || color != p.color || mr.mesh != p.mesh ||
                         mr.size != p.size || detail != p.detail ||
                         (detail == 0 && p.projectedFor != view.key);
    p.moved = changed;
    if (changed) {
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
    if (changed || p.projectedFor != view.key) ProjectPart(p, view);
}

void SceneRenderer::Particles(const RenderView& view) {
    // Particles have no positions of their own: a puff of quads around the effect's object.
    transient_.triangles.clear();
    for (ParticleSystem* ps : World::FindObjectsOfType<ParticleSystem>()) {
        const int count = std::min(ps->particleCount(), 40);
        if (count <= 0) continue;
        const glm::vec3 at = ps->transform().position();
        const float spread = std::max(0.3f, ps->startSize);
        const float s = std::clamp(ps->startSize * 0.15f, 0.05f, 0.6f);
        uint32_t h =
            static_cast<uint32_t>(static_cast<int32_t>(std::floor(at.x * 7.0f))) * 73856093u ^
            static_cast<uint32_t>(static_cast<int32_t>(std::floor(at.z * 7.0f))) * 19349663u;
        const glm::vec3 right = view.right * s, up = view.up * s;
        const glm::vec3 n = -view.forward;
        for (int i = 0; i < count; ++i) {
            auto next = [&h] {
                h = h * 1664525u + 1013904223u;
                return static_cast<float>(h >> 8) / 16777216.0f - 0.5f;
            };
            const glm::vec3 p = at + glm::vec3(next(), next() + 0.5f, next()) * spread;
            transient_.triangles.push_back({{p - right - up, p + right - up, p + right + up}, n, ps->startColor});
            transient_.triangles.push_back({{p - right - up, p + right + up, p - right + up}, n, ps->startColor});
        }
    }
    transient_.twoSided = true;
    ProjectPart(transient_, view);
}

void SceneRenderer::Order(const RenderView& view) {
    auto farFirst = [](const Key& a, const Key& b) { return a.depth > b.depth; };
    uint64_t sig = Mix(1469598103934665603ull, view.key);
    for (uint32_t slot : visible_) {
        const ScenePart& p = parts_[slot];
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
        if (transient_.screen[k].corners) moving_.push_back({transient_.screen[k].depth, kTransient, k});
    std::sort(moving_.begin(), moving_.end(), farFirst);
    order_.resize(still_.size() + moving_.size());
    std::merge(still_.begin(), still_.end(), moving_.begin(), moving_.end(), order_.begin(),
               farFirst);
    stats_.drawn = visible_.size();
    stats_.triangles = order_.size();
}

void SceneRenderer::Emit(SDL_Renderer* r) {
    vertices_.clear();
    bool translucent = false;
    auto flush = [&] {
        if (vertices_.empty()) return;
        SDL_SetRenderDrawBlendMode(r, translucent ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
        vertices_.clear();
    };
    for (const Key& k : order_) {
        const ScenePart& p = k.part == kTransient ? transient_ : parts_[k.part];
        const ScreenTriangle& t = p.screen[k.triangle];
        if (t.translucent != translucent) {
            flush();
            translucent = t.translucent;
        }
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
    if (reach <= 0.0f) return;
    vertices_.clear();
    constexpr int kSides = 10;
    for (const glm::vec4& s : shadows_) {
        const glm::vec3 at(s.x, s.y + 0.03f, s.z);
        const float distance = glm::length(at - view.eye);
        if (distance > reach) continue;
        const float fade = std::clamp((reach - distance) / (0.2f * reach), 0.0f, 1.0f);
        const glm::vec3 c = glm::vec3(view.view * glm::vec4(at, 1));
        if (-c.z - s.w < view.nearZ) continue;
        SDL_Vertex centre{view.ToPixels(c), {0, 0, 0, Byte(kShadowAlpha * fade)}, {0, 0}};
        SDL_Vertex ring[kSides];
        for (int i = 0; i < kSides; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / kSides;
            const glm::vec3 p = at + glm::vec3(std::cos(a) * s.w, 0.0f, std::sin(a) * s.w * 0.8f);
            ring[i] = {view.ToPixels(glm::vec3(view.view * glm::vec4(p, 1))), {0, 0, 0, 0}, {0, 0}};
        }
        for (int i = 0; i < kSides; ++i) {
            vertices_.push_back(centre);
            vertices_.push_back(ring[i]);
            vertices_.push_back(ring[(i + 1) % kSides]);
        }
    }
    if (vertices_.empty()) return;
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(r, nullptr, vertices_.data(), static_cast<int>(vertices_.size()), nullptr, 0);
    vertices_.clear();
}

}  // namespace sf
