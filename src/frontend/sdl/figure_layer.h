#pragma once
// The figures of the scene (objects with an animator: the units) as the renderer sees them.
// Each frame the scene's shapes under a figure are collected as its parts; the figure is then
// drawn as one picture of figure_sprites.h at its feet, in the pose of its animator's state
// (unit_pose.h), with a short white flash when its health bar drops.
//
// A figure that goes after it was seen hurt (it died) is kept as a ghost: it falls, lies a
// moment and fades. Ghosts, poses and flashes are drawing only; the scene is never touched.
#include <glm/glm.hpp>

#include <string_view>
#include <unordered_map>
#include <vector>

#include "frontend/sdl/figure_sprites.h"
#include "frontend/sdl/health_bars.h"
#include "frontend/sdl/render_view.h"
#include "frontend/sdl/sdl_library.h"
#include "platform/core/handle.h"

namespace sf {

class Animator;
class Object;
class ParticleSystem;

class FigureLayer {
  public:
    // How long a fallen figure stays: falling, lying, fading (seconds of game time).
    static constexpr float kFallSeconds = 0.45f;
    static constexpr float kLieUntil = 1.25f;
    static constexpr float kGoneAfter = 1.85f;

    struct Drawn {
        float depth = 0.0f;
        const FigureSprite* sprite = nullptr;
        SDL_FRect rect{};
        Uint8 alpha = 255;
    };

    void BeginFrame(uint32_t frame);
    // Collects the figure whose root (the object with the animator) is `root`: the shapes
    // under it become its parts; its world bars and effects go with the rest of the scene's.
    void Collect(Object& root, const Animator& animator, uint32_t cullingMask,
                 std::vector<WorldBar>& bars, std::vector<const ParticleSystem*>& effects);
    // Pictures for every figure in view, and a shadow (x, y, z, radius) under each.
    void Finish(SDL_Renderer* r, const RenderView& view, const Lighting& light,
                std::vector<glm::vec4>& shadows);
    const std::vector<Drawn>& drawn() const { return drawn_; }
    void Draw(SDL_Renderer* r, const Drawn& d) const;
    void ReleaseTextures() { sprites_.Release(); }
    size_t ghosts() const { return ghosts_.size(); }
    size_t pictures() const { return sprites_.kept(); }

  private:
    struct Figure {
        Ref<Object> object;
        uint32_t seenFrame = 0;
        glm::vec3 position{0.0f};
        glm::vec3 scale{1.0f};
        float yaw = 0.0f;
        float phase = 0.0f;
        std::string_view state;
        float normalizedTime = 0.0f;
        float lastHealth = -1.0f;
        float flashUntil = -1.0f;
        bool wounded = false;
        double seenAt = 0.0;
        double fellAt = -1.0;
        std::vector<FigurePart> parts;
        uint64_t shape = 0;
    };
    void CollectUnder(Figure& f, Object& o, const glm::mat4& toFigure, uint32_t cullingMask,
                      std::vector<WorldBar>& bars, std::vector<const ParticleSystem*>& effects);
    void Place(SDL_Renderer* r, const RenderView& view, const Lighting& light, Figure& f,
               std::vector<glm::vec4>& shadows);

    uint32_t frame_ = 0;
    bool mirrored_ = false;
    float heading_ = 0.0f;
    uint64_t lightKey_ = 0;
    double lastLoadTime_ = 0.0;
    std::unordered_map<const Object*, Figure> figures_;
    std::vector<Figure*> seen_;
    std::vector<Figure> ghosts_;
    FigureSprites sprites_;
    std::vector<Drawn> drawn_;
};

}  // namespace sf
