/*
 * Links an agent component to the crowd arrays held by the navigation system. While slot_ is zero
 * or more, path, destination and velocity are read and written in the crowd at that index;
 * otherwise they live in the agent's own fields. Enabling adds the agent to the system, disabling
 * or destroying removes it. Points are kept as 2D vectors whose y holds world z, and the ground
 * height is put back when a position goes out.
 */
#include "platform/nav/nav_agent.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/nav/nav_system.h"

namespace sf {

SF_REGISTER(NavAgent);

namespace {

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The negated comparison also catches NaN, which fails every comparison. This only logs and the
// field keeps its bad value, so code that reads a setting has to guard itself, as destination()
// and Warp do with radius.
void CheckSetting(const NavAgent& a, const char* field, float value) {
    if (!(value >= 0.0f))
        Log::Warning(fmt::format("NavAgent on '{}': {} {} must be zero or more; using 0", a.name(),
                                 field, value));
}

// Out of line: units set their destination every frame, and setting up the message would
// otherwise weigh on every call.
[[gnu::cold, gnu::noinline]] bool RefuseDestination(const NavAgent& a, const glm::vec3& target) {
    Log::Error(
        fmt::format("NavAgent on '{}': destination ({}, {}, {}) is not a finite point; ignored",
                    a.name(), target.x, target.y, target.z));
    return false;
}

}  // namespace

NavAgent::~NavAgent() {
    // Runs even if the agent was never enabled or OnDisable has already removed it, so Remove must
    // accept an agent that is not in the system.
    NavSystem::Get().Remove(*this);
}

void NavAgent::OnEnable() {
    NavSystem::Get().Add(*this);
    if (checked_) return;
    checked_ = true;
    CheckSetting(*this, "speed", speed);
    CheckSetting(*this, "acceleration", acceleration);
    CheckSetting(*this, "angularSpeed", angularSpeed);
    CheckSetting(*this, "stoppingDistance", stoppingDistance);
    CheckSetting(*this, "radius", radius);
    if (avoidancePriority < 0 || avoidancePriority > 99)
        Log::Warning(
            fmt::format("NavAgent on '{}': avoidancePriority {} must lie in 0..99; using {}",
                        name(), avoidancePriority, avoidancePriority < 0 ? 0 : 99));
}

void NavAgent::OnDisable() {
    NavSystem::Get().Remove(*this);
}

bool NavAgent::SetDestination(const glm::vec3& target) {
    if (!Finite(target)) return RefuseDestination(*this, target);
    // Stored as asked, not clamped: destination() clamps on each read, so a later change of radius
    // counts without setting the destination again.
    const glm::vec2 d{target.x, target.z};
    if (slot_ >= 0) {
        Crowd& c = NavSystem::Get().crowd();
        c.destination[slot_] = d;
        c.flags[slot_] |= Crowd::kHasPath;
    } else {
        destination_ = d;
        hasPath_ = true;
    }
    return true;
}

void NavAgent::ResetPath() {
    if (slot_ >= 0)
        NavSystem::Get().crowd().flags[slot_] &= ~Crowd::kHasPath;
    else
        hasPath_ = false;
}

bool NavAgent::hasPath() const {
    return slot_ >= 0 ? (NavSystem::Get().crowd().flags[slot_] & Crowd::kHasPath) != 0 : hasPath_;
}

glm::vec3 NavAgent::destination() const {
    NavSystem& sys = NavSystem::Get();
    if (!hasPath()) return transform().position();
    const glm::vec2 raw = slot_ >= 0 ? sys.crowd().destination[slot_] : destination_;
    // A negative or NaN radius fails the test and counts as 0.
    const glm::vec2 d = sys.area().Clamp(raw, radius >= 0.0f ? radius : 0.0f);
    return {d.x, sys.groundHeight(), d.y};
}

float NavAgent::remainingDistance() const {
    if (!hasPath()) return 0.0f;
    const glm::vec3 d = destination();
    glm::vec2 p;
    if (slot_ >= 0) {
        p = NavSystem::Get().crowd().position[slot_];
    } else {
        const glm::vec3 t = transform().position();
        p = {t.x, t.z};
    }
    // Height plays no part, and the target is the clamped one: from (0, 0) to (3, 4) on the ground
    // gives 5, while a target off the walkable area is measured to its nearest point inside.
    return glm::length(glm::vec2(d.x, d.z) - p);
}

glm::vec3 NavAgent::velocity() const {
    const glm::vec2 v = slot_ >= 0 ? NavSystem::Get().crowd().velocity[slot_] : velocity_;
    return {v.x, 0.0f, v.y};
}

void NavAgent::SetVelocity(const glm::vec3& v) {
    if (!Finite(v)) {
        Log::Error(fmt::format("NavAgent on '{}': velocity ({}, {}, {}) is not finite; ignored",
                               name(), v.x, v.y, v.z));
        return;
    }
    (slot_ >= 0 ? NavSystem::Get().crowd().velocity[slot_] : velocity_) = {v.x, v.z};
}

bool NavAgent::Warp(const glm::vec3& position) {
    if (!Finite(position)) {
        Log::Error(
            fmt::format("NavAgent on '{}': Warp to ({}, {}, {}), not a finite point; ignored",
                        name(), position.x, position.y, position.z));
        return false;
    }
    NavSystem& sys = NavSystem::Get();
    const glm::vec2 p = sys.area().Clamp({position.x, position.z}, radius >= 0.0f ? radius : 0.0f);
    const glm::vec3 world{p.x, sys.groundHeight(), p.y};
    transform().SetPosition(world);
    if (slot_ >= 0) {
        sys.crowd().position[slot_] = p;
        sys.crowd().velocity[slot_] = glm::vec2(0.0f);
        // The crowd's position, the transform and written_ must agree after a warp, so all three
        // get the clamped point.
        sys.written_[slot_] = world;
    } else {
        velocity_ = glm::vec2(0.0f);
    }
    return true;
}

}  // namespace sf
