#pragma once
// A body moved by the physics step: gravity, forces and its velocity, integrated each fixed
// step with semi-implicit Euler (velocity first, then position from the new velocity).
//
// A kinematic body is not moved by the step and ignores forces; it goes wherever its transform
// is put, so one parented to a moving object moves with it. A body that is not kinematic moves
// in world space on top of whatever its parents do.
#include <glm/glm.hpp>

#include "platform/core/component.h"

namespace sf {

enum class ForceMode : int32_t {
    Force,           // continuous, over the next step: dv = F * dt / mass
    Acceleration,    // continuous, mass ignored: dv = a * dt
    Impulse,         // at once: dv = F / mass
    VelocityChange,  // at once, mass ignored: dv = v
};

class Rigidbody : public Component {
    SF_COMPONENT(Rigidbody)
  public:
    ~Rigidbody() override;

    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;     // Physics::gravity
    bool isKinematic = false;
    // Keeps the rotation as it is; otherwise angularVelocity turns the body.
    bool freezeRotation = false;
    // Turns the body to face along its velocity each step (off unless a template asks).
    bool alignToVelocity = false;
    glm::vec3 velocity{0.0f};         // world units per second
    glm::vec3 angularVelocity{0.0f};  // world axis × radians per second

    template <class R>
    void Describe(R& r) {
        r("mass", mass);
        r("drag", drag);
        r("angularDrag", angularDrag);
        r("useGravity", useGravity);
        r("isKinematic", isKinematic);
        r("freezeRotation", freezeRotation);
        r("alignToVelocity", alignToVelocity);
        r("velocity", velocity);
        r("angularVelocity", angularVelocity);
    }

    // Forces and impulses take effect in the next physics step (forces last for that step
    // only); a kinematic body ignores them.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    // `force` given in the body's own axes.
    void AddRelativeForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    glm::vec3 position() const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsSystem;
    void Integrate(float dt);

    // Summed until the next step; divided by the mass then.
    glm::vec3 pendingForce_{0.0f}, pendingAcceleration_{0.0f};
    glm::vec3 pendingImpulse_{0.0f}, pendingVelocityChange_{0.0f};
    bool warnedMass_ = false;
    int registryIndex_ = -1;
};

}  // namespace sf
