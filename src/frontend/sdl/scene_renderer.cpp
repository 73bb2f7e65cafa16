#include "frontend/sdl/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/render_settings.h"

namespace sf {
namespace {

// Long triangles are split so the far-to-near order holds between neighbouring shapes; the
// ground layer is drawn in scene order and is split only for the fog.
constexpr float kMaxEdge = 2.5f;
constexpr float kMaxGroundEdge = 10.0f;

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

SDL_Color ToSdl(const glm::vec4& c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

}  // namespace

void SceneRenderer::Draw(SDL_Renderer* renderer) {
    Camera* cam = Camera::main();
    const glm::vec4 bg = cam ? cam->backgroundColor : glm::vec4(0, 0, 0, 1);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, Byte(bg.r), Byte(bg.g), Byte(bg.b), 255);
    SDL_RenderClear(renderer);
    if (!cam) return;

    Collect(*cam);
    std::stable_sort(lit_.begin(), lit_.end(), [](const Lit& a, const Lit& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.layer == 0) return a.order < b.order;
        return a.depth > b.depth;
    });
    vertices_.clear();
    for (const Lit& t : lit_) Emit(*cam, t);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    if (!vertices_.empty())
        SDL_RenderGeometry(renderer, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                           nullptr, 0);
}

void SceneRenderer::Collect(const Camera& cam) {
    lit_.clear();
    view_ = cam.worldToCameraMatrix();
    proj_ = cam.projectionMatrix();
    eye_ = cam.transform().position();
    ambient_ = glm::vec3(RenderSettings::ambientLight) * RenderSettings::ambientIntensity;
    lightColor_ = glm::vec3(0.0f);
    if (Light* sun = Light::sun()) {
        lightDir_ = -sun->transform().forward();
        lightColor_ = glm::vec3(sun->color) * sun->intensity;
    }

    int order = 0;
    for (MeshRenderer* mr : World::FindObjectsOfType<MeshRenderer>()) {
        if (!(cam.cullingMask & (1 << (mr->gameObject().layer() & 31)))) continue;
        const glm::mat4 model =
            mr->transform().localToWorldMatrix() * glm::translate(glm::mat4(1.0f), mr->center);
        const glm::vec3 middle = glm::vec3(model * glm::vec4(0, 0, 0, 1));
        shape_.clear();
        AppendShapeTriangles(mr->mesh, mr->size, shape_);
        const glm::vec4 albedo = mr->material.color;  // the tint belongs to effect shaders

        // Thin shapes lying on the ground (the turf, cells, lines) are painted first, in scene
        // order, so the ground never covers what stands on it.
        glm::vec3 lo(1e30f), hi(-1e30f);
        for (const ShapeTriangle& t : shape_)
            for (const glm::vec3& v : t.v) {
                const glm::vec3 w = glm::vec3(model * glm::vec4(v, 1));
                lo = glm::min(lo, w);
                hi = glm::max(hi, w);
            }
        const int layer = (hi.y - lo.y < 0.35f && hi.y < 0.5f) ? 0 : 1;
        const glm::vec3 up = glm::normalize(glm::vec3(model * glm::vec4(0, 1, 0, 0)) + 1e-9f);
        ++order;

        for (const ShapeTriangle& t : shape_) {
            glm::vec3 w[3];
            for (int i = 0; i < 3; ++i) w[i] = glm::vec3(model * glm::vec4(t.v[i], 1));
            glm::vec3 n = glm::cross(w[1] - w[0], w[2] - w[0]);
            const float len = glm::length(n);
            if (len < 1e-12f) continue;
            n /= len;
            const glm::vec3 centroid = (w[0] + w[1] + w[2]) / 3.0f;
            if (mr->mesh == MeshShape::Plane) {
                n = up;
            } else if (glm::dot(n, centroid - middle) < 0.0f) {
                n = -n;  // every shape is convex: outwards is away from its middle
            }
            const glm::vec3 toEye = cam.orthographic ? -cam.transform().forward() : eye_ - centroid;
            const bool facing = glm::dot(n, toEye) > 0.0f;
            if (!facing) {
                if (mr->mesh != MeshShape::Plane) continue;
                n = -n;
            }
            const float diffuse = std::max(0.0f, glm::dot(n, lightDir_));
            const glm::vec3 rgb = glm::vec3(albedo) * (ambient_ + lightColor_ * diffuse);
            AddTriangle(cam, w, glm::vec4(rgb, albedo.a), layer, order, 0);
        }
    }

    // Particles have no positions of their own: a puff of quads around the effect's object.
    for (ParticleSystem* ps : World::FindObjectsOfType<ParticleSystem>()) {
        const int count = std::min(ps->particleCount(), 40);
        if (count <= 0) continue;
        const glm::vec3 at = ps->transform().position();
        const float spread = std::max(0.3f, ps->startSize);
        const float s = std::clamp(ps->startSize * 0.15f, 0.05f, 0.6f);
        uint32_t h =
            static_cast<uint32_t>(static_cast<int32_t>(std::floor(at.x * 7.0f))) * 73856093u ^
            static_cast<uint32_t>(static_cast<int32_t>(std::floor(at.z * 7.0f))) * 19349663u;
        const glm::vec3 right = cam.transform().right() * s, upv = cam.transform().up() * s;
        for (int i = 0; i < count; ++i) {
            auto next = [&h] {
                h = h * 1664525u + 1013904223u;
                return static_cast<float>(h >> 8) / 16777216.0f - 0.5f;
            };
            const glm::vec3 p = at + glm::vec3(next(), next() + 0.5f, next()) * spread;
            const glm::vec3 a[3] = {p - right - upv, p + right - upv, p + right + upv};
            const glm::vec3 b[3] = {p - right - upv, p + right + upv, p - right + upv};
            AddTriangle(cam, a, ps->startColor, 1, 0, 99);
            AddTriangle(cam, b, ps->startColor, 1, 0, 99);
        }
    }
}

void SceneRenderer::AddTriangle(const Camera& cam, const glm::vec3 (&v)[3], const glm::vec4& color,
                                int layer, int order, int splits) {
    int longest = -1;
    const float limit = layer == 0 ? kMaxGroundEdge : kMaxEdge;
    float best = limit * limit;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 e = v[(i + 1) % 3] - v[i];
        const float l2 = glm::dot(e, e);
        if (l2 > best) {
            best = l2;
            longest = i;
        }
    }
    if (longest >= 0 && splits < 16) {
        const glm::vec3& a = v[longest];
        const glm::vec3& b = v[(longest + 1) % 3];
        const glm::vec3& c = v[(longest + 2) % 3];
        const glm::vec3 m = (a + b) * 0.5f;
        const glm::vec3 t1[3] = {a, m, c}, t2[3] = {m, b, c};
        AddTriangle(cam, t1, color, layer, order, splits + 1);
        AddTriangle(cam, t2, color, layer, order, splits + 1);
        return;
    }
    Lit t;
    for (int i = 0; i < 3; ++i) t.world[i] = v[i];
    const glm::vec3 c = glm::vec3(view_ * glm::vec4((v[0] + v[1] + v[2]) / 3.0f, 1));
    t.depth = -c.z;
    if (t.depth > cam.farClipPlane) return;
    t.color = color;
    t.layer = layer;
    t.order = order;
    lit_.push_back(t);
}

void SceneRenderer::Emit(const Camera& cam, const Lit& t) {
    // Clip against the near plane in camera space (looking down -z).
    const float nearZ = -std::max(cam.nearClipPlane, 1e-3f);
    glm::vec3 in[3], poly[4];
    for (int i = 0; i < 3; ++i) in[i] = glm::vec3(view_ * glm::vec4(t.world[i], 1));
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3& a = in[i];
        const glm::vec3& b = in[(i + 1) % 3];
        const bool aIn = a.z <= nearZ, bIn = b.z <= nearZ;
        if (aIn) poly[n++] = a;
        if (aIn != bIn) poly[n++] = a + (b - a) * ((nearZ - a.z) / (b.z - a.z));
    }
    if (n < 3) return;

    const float w = static_cast<float>(cam.pixelWidth()), h = static_cast<float>(cam.pixelHeight());
    SDL_Vertex out[4];
    for (int i = 0; i < n; ++i) {
        const glm::vec4 clip = proj_ * glm::vec4(poly[i], 1);
        const float iw = std::abs(clip.w) > 1e-9f ? 1.0f / clip.w : 0.0f;
        out[i].position = {(clip.x * iw * 0.5f + 0.5f) * w, (0.5f - clip.y * iw * 0.5f) * h};
        glm::vec4 c = t.color;
        if (RenderSettings::fog) {
            const float vis = RenderSettings::FogVisibility(glm::length(poly[i]));
            c = glm::vec4(glm::mix(glm::vec3(RenderSettings::fogColor), glm::vec3(c), vis), c.a);
        }
        out[i].color = ToSdl(c);
        out[i].tex_coord = {0, 0};
    }
    for (int i = 1; i + 1 < n; ++i) {
        vertices_.push_back(out[0]);
        vertices_.push_back(out[i]);
        vertices_.push_back(out[i + 1]);
    }
}

}  // namespace sf
