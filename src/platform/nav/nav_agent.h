#pragma once
// Walks its object over the walkable ground towards a destination, in a crowd with every other
// agent. Agents move after the frame's updates by Time::deltaTime (a paused game freezes them):
// they accelerate towards the destination, brake to come to rest within the stopping distance,
// turn to face where they go at no more than angularSpeed, and give way to each other. The
// object's position is written every step, on the ground's height; moving the object's
// transform from outside puts the agent there.
//
// isStopped holds the agent where it is (it brakes to rest) without forgetting its destination;
// SetDestination does not clear it. velocity() is the agent's own walking velocity: shoves
// from neighbours move a standing agent without giving it a velocity, so one at rest reads
// exactly zero.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace sf {

class NavAgent : public Component {
    SF_COMPONENT(NavAgent)
  public:
    float speed = 3.5f;             // top speed, metres per second
    float acceleration = 8.0f;      // metres per second², for speeding up and braking
    float angularSpeed = 120.0f;    // turning, degrees per second
    float stoppingDistance = 0.0f;  // comes to rest this close to the destination
    float radius = 0.5f;
    int avoidancePriority = 50;  // 0 (others give way to it) .. 99 (gives way to all)
    bool updateRotation = true;  // turn the object to face along its velocity
    bool isStopped = false;

    template <class R>
    void Describe(R& r) {
        r("speed", speed, 3.5f);
        r("acceleration", acceleration, 8.0f);
        r("angularSpeed", angularSpeed, 120.0f);
        r("stoppingDistance", stoppingDistance, 0.0f);
        r("radius", radius, 0.5f);
        r("avoidancePriority", avoidancePriority, 50);
        r("updateRotation", updateRotation, true);
    }

    ~NavAgent() override;
    void OnEnable() override;
    void OnDisable() override;

    // Points off the walkable ground are moved to its nearest point. False (with a log line,
    // nothing changed) for a point that is not finite.
    bool SetDestination(const glm::vec3& target);
    // Forgets the destination: the agent brakes and stands.
    void ResetPath();
    bool hasPath() const;
    // The destination on the ground, or the agent's own position when it has none.
    glm::vec3 destination() const;
    // Straight-line distance over the ground to the destination; 0 without one.
    float remainingDistance() const;

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);  // the y part is dropped

    // Puts the agent (and its object) at `position` at once, standing still; keeps the
    // destination. False (with a log line) for a point that is not finite.
    bool Warp(const glm::vec3& position);

  private:
    friend class NavSystem;
    int slot_ = -1;  // in the navigation system's arrays while enabled
    // Kept here while the agent is outside the system.
    glm::vec2 destination_{0.0f};
    glm::vec2 velocity_{0.0f};
    bool hasPath_ = false;
    bool checked_ = false;  // settings reported once
};

}  // namespace sf
