/*
 * Moves one body through a physics step. Pushes made between steps are summed by mode, and
 * Integrate takes and clears the sums, turns them into velocity, then updates position and
 * rotation. Enabling and disabling the component enters it in and takes it out of the physics
 * system, which is what gets Integrate called.
 */
#include "platform/physics/rigidbody.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_system.h"

namespace sf {

SF_REGISTER(Rigidbody);

Rigidbody::~Rigidbody() {
    PhysicsSystem::Get().Remove(*this);
}

void Rigidbody::OnEnable() {
    PhysicsSystem::Get().Add(*this);
}

void Rigidbody::OnDisable() {
    PhysicsSystem::Get().Remove(*this);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // Pushes made while kinematic are lost, not saved for when the body is freed.
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::AddRelativeForce(const glm::vec3& force, ForceMode mode) {
    // The direction is converted at the time of the call, so turning the body before the step does
    // not turn the force.
    AddForce(transform().TransformDirection(force), mode);
}

glm::vec3 Rigidbody::position() const {
    return transform().position();
}

void Rigidbody::Integrate(float dt) {
    // The pushes of the step go, used or not (a kinematic body, such as an arrow that stuck,
    // uses none: most bodies in a battle).
    auto drop = [this] {
        pendingForce_ = pendingAcceleration_ = pendingImpulse_ = pendingVelocityChange_ =
            glm::vec3(0);
    };
    if (isKinematic) return drop();
    // Copied first because drop() clears the fields.
    const glm::vec3 force = pendingForce_, accel = pendingAcceleration_;
    const glm::vec3 impulse = pendingImpulse_, deltaV = pendingVelocityChange_;
    drop();

    float m = mass;
    // Also true for NaN. The `mass` field is left as it is, so the substitute applies again each
    // step while the warning appears once per body.
    if (!(m > 0.0f) || !std::isfinite(m)) {
        if (!warnedMass_)
            Log::Warning(
                fmt::format("Rigidbody on '{}': mass {} is not a positive number; 1 is "
                            "used",
                            gameObject().name(), mass));
        warnedMass_ = true;
        m = 1.0f;
    }
    // With mass 2 and dt 0.02, a force of 10 adds 0.1 to the velocity, while an impulse of 10 adds
    // 5 whatever the step length.
    velocity += (force / m + accel) * dt + impulse / m + deltaV;
    if (useGravity) velocity += Physics::gravity * dt;
    // Dividing can slow the body but not reverse it, however large drag * dt gets: a product of 1
    // halves the velocity.
    if (drag > 0.0f) velocity /= 1.0f + drag * dt;

    Transform& t = transform();
    t.SetPosition(t.position() + velocity * dt);

    // Alignment takes precedence over `freezeRotation` and leaves `angularVelocity` unused. At
    // speeds up to 1e-6 the old rotation stays, as there is no reliable direction to face.
    if (alignToVelocity) {
        if (glm::dot(velocity, velocity) > 1e-12f) t.SetRotation(LookRotation(velocity));
    } else if (!freezeRotation) {
        if (angularDrag > 0.0f) angularVelocity /= 1.0f + angularDrag * dt;
        const float speed = glm::length(angularVelocity);
        if (speed > 1e-9f)
            t.SetRotation(glm::angleAxis(speed * dt, angularVelocity / speed) * t.rotation());
    }
}

}  // namespace sf
