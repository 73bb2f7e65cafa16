#pragma once
// Motion of animated figures as they are drawn: breathing while idle, a stride while running,
// a blow while attacking, arms raised while summoning. Only the drawing moves; the scene's
// transforms stay exactly as the game left them, so no game result depends on it.
//
// A figure is an object with an animator; its parts are sorted into limbs by where they sit in
// the figure's own space (a standing figure about 1.9 tall facing +z): parts below the hips
// are legs, parts beside the shoulders are arms with what they hold, the rest is the body.
#include <glm/glm.hpp>

#include <string_view>

namespace sf {

enum class Limb { Body, LegLeft, LegRight, ArmLeft, ArmRight };

Limb LimbOf(const glm::vec3& figureLocalCentre);

struct FigureMotion {
    std::string_view state;  // the animator's current state
    float normalizedTime = 0.0f;
    float phase = 0.0f;  // 0..1, so neighbours do not breathe in step
};

// The limb's pose in the figure's space, applied before the figure's own transform.
glm::mat4 PoseOf(Limb limb, const FigureMotion& motion);

}  // namespace sf
