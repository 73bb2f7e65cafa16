/*
 * Sorts a figure's parts into limbs by position and builds the matrix that moves a limb at one
 * moment of its clip. PoseOf picks the motion by state name and keeps only the fraction of the
 * normalized time, so the motion loops; a state it does not recognise is treated as idle. Nothing
 * is stored between calls, so equal inputs give equal poses.
 */
#include "frontend/sdl/unit_pose.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace sf {
namespace {

constexpr float kTau = 6.2831853f;
constexpr float kHip = 0.86f;
constexpr float kShoulder = 1.42f;

// The rightmost factor applies first: the pivot is moved to the origin, the turn is made, and the
// pivot is moved back, so the pivot point itself stays put.
glm::mat4 About(const glm::vec3& pivot, float degrees, const glm::vec3& axis) {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), pivot);
    m = glm::rotate(m, glm::radians(degrees), axis);
    return glm::translate(m, -pivot);
}

glm::mat4 Lift(float dy) {
    return glm::translate(glm::mat4(1.0f), {0.0f, dy, 0.0f});
}

}  // namespace

// Legs are tested first, so a part at the side centred below 0.91 is a leg, not an arm. There, a
// centre at exactly x = 0 goes to the right leg.
Limb LimbOf(const glm::vec3& c) {
    if (c.y < kHip + 0.05f) return c.x < 0.0f ? Limb::LegLeft : Limb::LegRight;
    if (c.y < 1.65f && std::abs(c.x) > 0.14f) return c.x < 0.0f ? Limb::ArmLeft : Limb::ArmRight;
    return Limb::Body;
}

glm::mat4 PoseOf(Limb limb, const FigureMotion& m) {
    const glm::vec3 x{1, 0, 0};
    const float cycle = m.normalizedTime - std::floor(m.normalizedTime);
    const bool left = limb == Limb::LegLeft || limb == Limb::ArmLeft;
    const glm::vec3 shoulder{left ? -0.2f : 0.2f, kShoulder, 0.0f};
    const glm::vec3 hip{0.0f, kHip, 0.0f};

    if (m.state == "Running") {
        const float s = std::sin(kTau * cycle);
        // The absolute value gives two rises per cycle, one for each step.
        const glm::mat4 bob = Lift(0.06f * std::abs(s));
        switch (limb) {
            case Limb::LegLeft:
            case Limb::LegRight:
                return About(hip, (left ? 32.0f : -32.0f) * s, x);
            case Limb::ArmLeft:
            case Limb::ArmRight:
                return bob * About(shoulder, (left ? -26.0f : 26.0f) * s, x);
            case Limb::Body:
                return bob * About(hip, 6.0f, x);  // leaning into the run
        }
    }
    if (m.state == "Attacking") {
        // Wind up slowly, strike fast near the middle of the clip, recover.
        const float strike = std::pow(std::sin(kTau * 0.5f * cycle), 3.0f);
        switch (limb) {
            case Limb::ArmRight:
                // At cycle 0.25 strike is about 0.35 and the arm is near 1 degree; at 0.5 strike
                // is 1 and it reaches -70.
                return About(hip, 10.0f * strike, x) * About(shoulder, 40.0f - 110.0f * strike, x);
            case Limb::ArmLeft:
            case Limb::Body:
                return About(hip, 10.0f * strike, x);
            case Limb::LegLeft:
            case Limb::LegRight:
                return glm::mat4(1.0f);
        }
    }
    if (m.state == "Summoning") {
        const float wave = std::sin(kTau * cycle);
        if (limb == Limb::ArmLeft || limb == Limb::ArmRight)
            return About(shoulder, -130.0f + 12.0f * wave, x);
        return glm::mat4(1.0f);
    }
    // Idle: the chest rises and falls, the arms drift a little.
    const float breath = std::sin(kTau * (cycle + m.phase));
    if (limb == Limb::LegLeft || limb == Limb::LegRight) return glm::mat4(1.0f);
    glm::mat4 chest = glm::translate(glm::mat4(1.0f), hip);
    chest = glm::scale(chest, {1.0f + 0.015f * breath, 1.0f + 0.035f * breath, 1.0f});
    chest = glm::translate(chest, -hip);
    if (limb == Limb::Body) return chest;
    // The arm drifts about its shoulder first, then follows the chest's scaling.
    return chest * About(shoulder, (left ? 1.0f : -1.0f) * 3.0f * breath, {0, 0, 1});
}

}  // namespace sf
