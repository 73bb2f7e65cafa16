#pragma once
// The navigation module's engine system: the enabled agents (their state in the crowd's flat
// arrays, slot i belonging to agents_[i]) and the walkable surfaces. Steps the crowd after the
// frame's updates and writes the agents' objects. Internal to the module, and for benchmarks.
#include <glm/glm.hpp>

#include <vector>

#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/nav/crowd.h"

namespace sf {

class NavAgent;
class NavSurface;

class NavSystem final : public EngineSystem {
  public:
    // Never destroyed: components may leave while the program shuts down. In the header: units
    // reach their agents' rows through it every frame.
    static NavSystem& Get() {
        static NavSystem* system = new NavSystem;
        return *system;
    }

    void Add(NavAgent& a);
    void Remove(NavAgent& a);
    void AddSurface(NavSurface& s);
    void RemoveSurface(NavSurface& s);

    // The walkable rectangle now in force, and the height of its ground.
    NavArea area() const;
    float groundHeight() const;

    int agentCount() const { return crowd_.size(); }
    Crowd& crowd() { return crowd_; }

    void AfterUpdate() override { Step(Time::deltaTime); }
    int order() const override { return -100; }  // before animators and sounds read positions
    void Step(float dt);

  private:
    friend class NavAgent;
    const NavSurface* surface() const;
    void Gather();
    void Write(float dt, float height);

    std::vector<NavAgent*> agents_;
    std::vector<glm::vec3> written_;  // each object's position as last written
    std::vector<NavSurface*> surfaces_;
    Crowd crowd_;
};

}  // namespace sf
