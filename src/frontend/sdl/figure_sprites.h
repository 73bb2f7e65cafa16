#pragma once
// Figures (objects with an animator: the units) are drawn as pictures. Each look of a figure
// — its parts, pose frame, turn, the angle it is seen from, its size on screen, the light, a
// hit flash — is rasterised once (with anti-aliasing at twice the size and averaged down so
// its edges are smooth) and kept; a battle of a thousand figures then costs one picture copy per
// figure. Looks are quantised coarsely enough that a marching army shares a few hundred pictures,
// and the least recently used are dropped beyond a budget.
//
// Pictures are drawn on the CPU (a software renderer of our own) and uploaded to whichever
// renderer draws the frame, so an accelerated renderer gets them as ordinary textures.
#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "frontend/sdl/scene_parts.h"
#include "frontend/sdl/sdl_library.h"
#include "frontend/sdl/unit_pose.h"
#include "platform/render/mesh_renderer.h"

namespace sf {

struct FigurePart {
    MeshShape mesh = MeshShape::Box;
    glm::vec3 size{1.0f};
    glm::mat4 local{1.0f};  // in the figure's own space: unturned, unscaled
    glm::vec4 color{1.0f};
    Limb limb = Limb::Body;
};

// Everything a figure's picture depends on, each quantised.
struct FigureLook {
    uint64_t shape = 0;     // the parts
    uint64_t light = 0;     // the lighting and fog settings
    int32_t pose = 0;       // state and frame, or a frame of falling down
    int16_t yaw = 0;        // against the line of sight
    int16_t elevation = 0;  // of the line of sight
    int16_t scale = 0;
    int8_t flash = 0, fog = 0;
    int8_t samples = 2;  // per side of a pixel: 2 smooths the edges
    bool operator==(const FigureLook&) const = default;
};

struct FigureLookHash {
    size_t operator()(const FigureLook& k) const;
};

// How one figure stands and is seen this frame, before quantising.
struct FigureStance {
    float yawDegrees = 0.0f;     // the figure's turn about the vertical
    glm::vec3 fromEye{0, 0, 1};  // unit direction from the eye to the figure
    float pixelsPerUnit = 1.0f;  // at the figure's depth
    std::string_view state;      // animator state, "" for none
    float cycle = 0.0f;          // 0..1 in the state's loop (breathing phase included)
    float fallen = -1.0f;        // < 0 standing; 0..1 falling down; 1 lying
    float flash = 0.0f;          // 0..1
    float fogVisibility = 1.0f;
    bool smooth = true;  // anti-aliased edges
};

FigureLook LookOf(uint64_t shape, uint64_t light, const FigureStance& s);

struct FigureSprite {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    glm::vec2 anchor{0.0f};  // pixels of the figure's origin (its feet) in the picture
    float pixelsPerUnit = 1.0f;
    uint32_t used = 0;
};

class FigureSprites {
  public:
    FigureSprites() = default;
    FigureSprites(const FigureSprites&) = delete;
    FigureSprites& operator=(const FigureSprites&) = delete;
    ~FigureSprites();

    // The look's picture for `target`, drawn now if it is not kept; null when nothing shows.
    // `mirrored`: the screen's right is the world's -x when looking along +z; `heading`: the
    // camera's turn about the vertical (degrees), which turns the light. Both belong in the
    // look's light key.
    const FigureSprite* Get(SDL_Renderer* target, const FigureLook& look,
                            const std::vector<FigurePart>& parts, const glm::vec3& figureScale,
                            const Lighting& light, bool mirrored, float heading, uint32_t frame);
    // Drops the least recently used pictures beyond the budget.
    void Trim();
    void Release();
    size_t kept() const { return sprites_.size(); }
    size_t drawnSinceTrim() const { return drawn_; }

  private:
    bool Raster(const FigureLook& look, const std::vector<FigurePart>& parts,
                const glm::vec3& figureScale, const Lighting& light, bool mirrored, float heading,
                FigureSprite& out);
    bool EnsureScratch(int w, int h);

    SDL_Renderer* owner_ = nullptr;
    std::unordered_map<FigureLook, FigureSprite, FigureLookHash> sprites_;
    size_t pixels_ = 0;
    size_t drawn_ = 0;
    SDL_Surface* scratch_ = nullptr;
    SDL_Renderer* raster_ = nullptr;
    std::vector<SDL_Vertex> vertices_;
    struct Tri {
        float depth;
        SDL_Vertex v[3];
    };
    std::vector<Tri> tris_;
};

}  // namespace sf
