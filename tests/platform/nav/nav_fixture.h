#pragma once
// Small scenes for the navigation tests: agents on a flat ground, and readings of where they
// stand, how fast they go and which way they face.
#include <glm/glm.hpp>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_system.h"
#include "support/engine_fixture.h"

namespace sf::test {

class NavTest : public EngineTest {
  public:
    static NavAgent* MakeAgent(const glm::vec3& position, const std::string& name = "Unit") {
        Object* o = Object::Create(name);
        o->transform().SetPosition(position);
        return o->AddComponent<NavAgent>();
    }

    static NavSurface* MakeGround(glm::vec2 min, glm::vec2 max, float height = 0.0f) {
        Object* o = Object::Create("Ground");
        auto* s = o->AddComponent<NavSurface>();
        s->min = {min.x, min.y};
        s->max = {max.x, max.y};
        s->height = height;
        return s;
    }

    static glm::vec3 Pos(const NavAgent* a) { return a->transform().position(); }
    static float Speed(const NavAgent* a) { return glm::length(a->velocity()); }
    // Heading in degrees about +Y: 0 faces +Z, 90 faces +X.
    static float Yaw(const NavAgent* a) {
        const glm::vec3 f = a->transform().forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
};

}  // namespace sf::test
