#pragma once
// Bars that sit in the world rather than on a canvas (the units' health): a slider on an
// object with a rectangle and no canvas above it is drawn facing the camera, centred on its
// object, as wide and tall as its rectangle in world units, with its background and fill
// images' colours. Drawn over the scene, farthest first.

#include <vector>

#include "frontend/sdl/render_view.h"
#include "frontend/sdl/sdl_library.h"

namespace sf {

class Slider;

struct WorldBar {
    glm::vec3 centre{0.0f};
    glm::vec2 size{1.0f};  // world units
    float fill = 1.0f;     // 0..1
    SDL_Color back{0, 0, 0, 0}, front{0, 0, 0, 0};
    float depth = 0.0f;
};

// The bar a slider shows, or false when it is not a world bar (on a canvas, or no rectangle).
bool WorldBarOf(const Slider& slider, WorldBar& out);

void DrawWorldBars(SDL_Renderer* r, const RenderView& view, std::vector<WorldBar>& bars);

}  // namespace sf
