#pragma once
// Draws the scene as Camera::main() sees it into an SDL renderer target: the sky and the
// ground layer (kept between frames while nothing on it changes), blob shadows under the
// figures within the shadow distance, then every standing shape far to near, then the world
// bars. Flat shading from the sun plus the ambient light, fog by distance.
//
// Work is kept between frames: a shape that did not move keeps its lit triangles and, while
// the view holds still, its projection and its place in the far-to-near order; only what
// moved is rebuilt and sorted, then merged with the rest. Shapes outside the view are skipped,
// and small round shapes are drawn with fewer segments (see scene_parts.h).
//
// Figures (objects with an animator) get the motion of unit_pose.h and a short white flash
// when their health bar drops.
#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include <unordered_map>
#include <vector>

#include "frontend/sdl/ground_layer.h"
#include "frontend/sdl/health_bars.h"
#include "frontend/sdl/render_view.h"
#include "frontend/sdl/scene_parts.h"
#include "platform/core/handle.h"

namespace sf {

class Animator;
class Object;

class SceneRenderer {
  public:
    struct Stats {
        size_t shapes = 0;    // mesh renderers seen
        size_t drawn = 0;     // inside the view
        size_t rebuilt = 0;   // whose triangles were rebuilt
        size_t triangles = 0;
        bool groundRedrawn = false;
        bool orderRebuilt = false;  // the still shapes were sorted again
    };

    // Draws into the current target of `w` × `h` pixels.
    void Draw(SDL_Renderer* renderer, int w, int h);
    const Stats& stats() const { return stats_; }
    void ReleaseTextures() { ground_.ReleaseTextures(); }

  private:
    struct Figure {
        Ref<Object> object;
        uint32_t seenFrame = 0;
        glm::mat4 world{1.0f}, toLocal{1.0f};
        float phase = 0.0f;
        float lastHealth = -1.0f;
        float flashUntil = -1.0f;
        bool flashing = false;
        uint32_t shadowFrame = 0;
        std::string_view state;
        float normalizedTime = 0.0f;
    };
    struct Key {
        float depth;
        uint32_t part, triangle;
    };

    void Gather(const RenderView& view);
    Figure* FigureOf(Object& o);
    glm::mat4 ModelOf(const MeshRenderer& mr, Figure* figure, glm::vec4& color) const;
    void UpdatePart(ScenePart& part, const MeshRenderer& mr, const glm::mat4& model,
                    const glm::vec4& color, const RenderView& view);
    void Order(const RenderView& view);
    void Emit(SDL_Renderer* r);
    void Shadows(SDL_Renderer* r, const RenderView& view);
    void Particles(const RenderView& view);

    uint32_t frame_ = 0;
    Lighting lighting_;
    GroundLayer ground_;
    std::vector<FlatShape> flats_;
    uint64_t flatsKey_ = 0;

    std::vector<ScenePart> parts_;
    std::vector<uint32_t> freeParts_;
    std::unordered_map<const MeshRenderer*, uint32_t> partOf_;
    std::unordered_map<const Object*, Figure> figures_;
    std::vector<uint32_t> visible_;
    ScenePart transient_;  // particles, rebuilt every frame

    std::vector<Key> still_, moving_, order_;
    uint64_t stillKey_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<WorldBar> bars_;
    std::vector<glm::vec4> shadows_;  // x, y, z, radius
    Stats stats_;
};

}  // namespace sf
