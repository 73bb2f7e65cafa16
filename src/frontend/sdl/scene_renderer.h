#pragma once
// Draws the scene's shapes and particles as Camera::main() sees them, into an SDL renderer of
// the camera's pixel size: flat shading from the sun plus the ambient light, fog by distance,
// and far-to-near triangle order instead of a depth buffer.
#include <SDL2/SDL.h>
#include <glm/glm.hpp>

#include <vector>

#include "frontend/sdl/shape_mesh.h"

namespace sf {

class Camera;

class SceneRenderer {
  public:
    // Clears with the camera's background (or black with no camera) and draws the scene.
    void Draw(SDL_Renderer* renderer);

  private:
    struct Lit {
        glm::vec3 world[3];
        glm::vec4 color;
        float depth = 0.0f;
        int layer = 0;  // flat ground-level shapes first, in scene order
        int order = 0;
    };
    void Collect(const Camera& cam);
    void AddTriangle(const Camera& cam, const glm::vec3 (&v)[3], const glm::vec4& color, int layer,
                     int order, int splits);
    void Emit(const Camera& cam, const Lit& t);

    std::vector<ShapeTriangle> shape_;
    std::vector<Lit> lit_;
    std::vector<SDL_Vertex> vertices_;
    glm::vec3 lightDir_{0.0f};  // towards the light
    glm::vec3 lightColor_{0.0f};
    glm::vec3 ambient_{0.0f};
    glm::vec3 eye_{0.0f};
    glm::mat4 view_{1.0f}, proj_{1.0f};
};

}  // namespace sf
