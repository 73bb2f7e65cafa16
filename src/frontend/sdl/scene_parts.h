#pragma once
// The drawn shapes of the scene, kept from frame to frame: each mesh renderer's triangles in
// world space, lit, and their projection for the last view. A shape whose matrix, colour and
// detail level did not change keeps its triangles; with the view unchanged it keeps its
// projection too. Detail follows the shape's size on screen: thin sticks and small balls far
// away become flat camera-facing shapes of two to four triangles.
#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "frontend/sdl/render_view.h"
#include "frontend/sdl/sdl_library.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/mesh_renderer.h"

namespace sf {

// The component as a T when it is exactly one: a pointer comparison, where a dynamic cast on
// every component of every object each frame would cost more than the drawing.
template <class T>
T* Exactly(Component* c) {
    return &c->GetClass() == &T::StaticClass() ? static_cast<T*>(c) : nullptr;
}

struct Lighting {
    glm::vec3 towardsLight{0.0f};
    glm::vec3 light{0.0f};
    glm::vec3 ambient{0.0f};
    uint64_t key = 0;
    glm::vec3 Shade(const glm::vec3& albedo, const glm::vec3& normal) const {
        return albedo * (ambient + light * std::max(0.0f, glm::dot(normal, towardsLight)));
    }
};

struct WorldTriangle {
    glm::vec3 v[3];
    glm::vec3 normal;
    glm::vec4 color;  // lit, before fog
};

// A screen rectangle grown to hold what is added to it; empty until then.
struct ScreenBox {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    bool empty() const { return x1 < x0; }
    void Add(float x, float y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    void Add(const ScreenBox& b) {
        if (b.empty()) return;
        Add(b.x0, b.y0);
        Add(b.x1, b.y1);
    }
    bool Overlaps(const ScreenBox& b) const {
        return !empty() && !b.empty() && x0 <= b.x1 && b.x0 <= x1 && y0 <= b.y1 && b.y0 <= y1;
    }
};

// One triangle as drawn: after near-plane clipping a triangle has three or four corners.
struct ScreenTriangle {
    float depth = 0.0f;
    uint8_t corners = 0;  // 0: not drawn (behind, beyond or facing away)
    bool translucent = false;
    SDL_Vertex v[4];
};

struct ScenePart {
    Ref<MeshRenderer> renderer;
    const MeshRenderer* key = nullptr;  // its entry in the renderer's index
    uint32_t seenFrame = 0;
    uint32_t generation = 0;  // bumps whenever the slot holds a new shape
    glm::mat4 model{0.0f};
    glm::vec4 color{-1.0f};
    MeshShape mesh = MeshShape::Box;
    glm::vec3 size{0.0f};
    int detail = -1;  // segments around; 0 for the flat stand-in
    bool twoSided = false;
    glm::vec3 centre{0.0f};
    float radius = 0.0f;
    std::vector<WorldTriangle> triangles;
    uint64_t projectedFor = 0;
    std::vector<ScreenTriangle> screen;
    ScreenBox box;      // of `screen`
    bool moved = true;  // rebuilt this frame
};

// Detail level for a shape of this world width at this depth.
int DetailFor(MeshShape mesh, const glm::vec3& worldSize, const RenderView& view, float depth);

// Builds `part.triangles` for its matrix, colour and detail (flat stand-ins face the view).
void BuildPart(ScenePart& part, const RenderView& view, const Lighting& lighting);

// Projects the part's triangles for the view: near-plane clipping, facing, fog.
void ProjectPart(ScenePart& part, const RenderView& view);

// Splits a world triangle until no edge is longer than `maxEdge` (at most 16 halvings), so
// that far-to-near order holds between neighbouring shapes.
void SplitInto(const glm::vec3 (&v)[3], const glm::vec3& normal, const glm::vec4& color,
               float maxEdge, std::vector<WorldTriangle>& out, int depth = 0);

// One projected corner: camera-space point to pixels, with the fog of its distance unless
// `fogged` is false.
SDL_Vertex ProjectCorner(const RenderView& view, const glm::vec3& cameraSpace,
                         const glm::vec4& color, const glm::vec2& uv = {0, 0}, bool fogged = true);

}  // namespace sf
