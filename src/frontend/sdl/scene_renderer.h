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
// Figures (objects with an animator: the units) are drawn by figure_layer.h, one picture each,
// in the same far-to-near order.
#include <glm/glm.hpp>

#include <unordered_map>
#include <vector>

#include "frontend/sdl/figure_layer.h"
#include "frontend/sdl/ground_layer.h"
#include "frontend/sdl/health_bars.h"
#include "frontend/sdl/render_view.h"
#include "frontend/sdl/scene_parts.h"
#include "frontend/sdl/sdl_library.h"
#include "platform/core/handle.h"

namespace sf {

class Animator;
class Object;
class ParticleSystem;

class SceneRenderer {
  public:
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer() { ReleaseTextures(); }
    struct Stats {
        size_t shapes = 0;   // mesh renderers seen
        size_t drawn = 0;    // inside the view
        size_t rebuilt = 0;  // whose triangles were rebuilt
        size_t triangles = 0;
        bool groundRedrawn = false;
        bool orderRebuilt = false;  // the still shapes were sorted again
        bool reused = false;        // nothing moved: the last frame's scene was copied
        bool partial = false;       // only where something moved was drawn again
    };

    // Draws into the current target of `w` × `h` pixels.
    void Draw(SDL_Renderer* renderer, int w, int h);
    const Stats& stats() const { return stats_; }
    void ReleaseTextures();
    const FigureLayer& figures() const { return figures_; }

  private:
    struct Key {
        float depth;
        uint32_t part, triangle;
    };

    // Everything, or only what overlaps `region` (the renderer's clip rectangle is set to it).
    void DrawLayers(SDL_Renderer* r, const RenderView& view, const glm::vec4& background,
                    const ScreenBox* region);
    ScreenBox VolatileBox(const RenderView& view) const;
    bool EnsureSceneCache(SDL_Renderer* r, int w, int h);
    void Gather(const RenderView& view);
    void Visit(Object& o, const RenderView& view, uint32_t cullingMask);
    void AddShape(MeshRenderer& mr, const RenderView& view);
    static glm::mat4 ModelOf(const MeshRenderer& mr);
    void UpdatePart(ScenePart& part, const MeshRenderer& mr, const glm::mat4& model,
                    const glm::vec4& color, const RenderView& view);
    void Order(const RenderView& view);
    void Emit(SDL_Renderer* r, const ScreenBox* region);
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
    FigureLayer figures_;
    std::vector<uint32_t> visible_;
    ScenePart transient_;  // particles, rebuilt every frame

    std::vector<Key> still_, moving_, order_;
    uint64_t stillKey_ = 0;
    std::vector<SDL_Vertex> vertices_;
    std::vector<WorldBar> bars_;
    std::vector<glm::vec4> shadows_;  // x, y, z, radius
    std::vector<const ParticleSystem*> effects_;
    Stats stats_;
    SDL_Renderer* sceneOwner_ = nullptr;
    SDL_Texture* scene_ = nullptr;  // the last frame's scene
    int sceneW_ = 0, sceneH_ = 0;
    bool sceneValid_ = false;
    uint64_t sceneView_ = 0;
    ScreenBox dirty_;         // where kept shapes moved, appeared or went this frame
    ScreenBox lastVolatile_;  // figures, effects, bars and shadows the frame before
};

}  // namespace sf
