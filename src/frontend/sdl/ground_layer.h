#pragma once
// The back of the picture: the sky, a gradient from the zenith down to the horizon, and the
// flat shapes lying on the ground (the turf, tracks, cells, lines) in scene order, so that the
// ground never covers what stands on it. A textured ground is drawn in tiles of its picture,
// each tile from the picture's level of detail that suits its size on screen, multiplied by
// the material's colour (white leaves the picture's own colours). The layer is kept in a
// texture and drawn again only when the view or one of its shapes changed.
#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

#include "frontend/sdl/render_view.h"
#include "frontend/sdl/scene_parts.h"
#include "frontend/sdl/sdl_library.h"
#include "platform/render/mesh_renderer.h"

namespace sf {

struct FlatShape {
    const MeshRenderer* renderer = nullptr;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
};

class GroundLayer {
  public:
    ~GroundLayer() { ReleaseTextures(); }
    // Fills the whole target; `key` names everything the layer shows besides the view.
    void Draw(SDL_Renderer* r, const RenderView& view, const Lighting& light,
              const glm::vec4& background, const std::vector<FlatShape>& flats, uint64_t key);
    bool redrawnLastFrame() const { return redrawn_; }
    // Whether Draw with these would draw the layer again rather than copy it.
    bool Stale(SDL_Renderer* r, const RenderView& view, const Lighting& light, uint64_t key, int w,
               int h) const;
    void ReleaseTextures();

  private:
    void Redraw(SDL_Renderer* r, const RenderView& view, const Lighting& light,
                const glm::vec4& background, const std::vector<FlatShape>& flats);
    void Sky(SDL_Renderer* r, const RenderView& view, const glm::vec4& background);
    void Textured(SDL_Renderer* r, const RenderView& view, const FlatShape& f,
                  const glm::vec4& color);
    void Plain(SDL_Renderer* r, const RenderView& view, const FlatShape& f, const glm::vec4& color);
    // The picture's levels of detail, largest first; empty when it has no pixels.
    const std::vector<SDL_Texture*>& Levels(SDL_Renderer* r, const std::string& path);

    SDL_Renderer* owner_ = nullptr;
    SDL_Texture* cache_ = nullptr;
    int cacheW_ = 0, cacheH_ = 0;
    uint64_t cacheKey_ = 0;
    bool redrawn_ = false;
    std::map<std::string, std::vector<SDL_Texture*>> pictures_;
    std::map<std::string, glm::vec3> averages_;  // each picture's mean colour
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace sf
