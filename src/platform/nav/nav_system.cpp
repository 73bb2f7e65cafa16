#include "platform/nav/nav_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <span>

#include "platform/core/prefetch.h"
#include "platform/nav/heading.h"
#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_surface.h"

namespace sf {
namespace {

// Negative and NaN settings read as 0.
float NonNegative(float v) {
    return v >= 0.0f ? v : 0.0f;
}

// How readily an agent of each priority gives way: doubles every 25 steps down the scale.
const std::array<float, 100>& PriorityWeights() {
    static const std::array<float, 100> table = [] {
        std::array<float, 100> t{};
        for (int p = 0; p < 100; ++p) t[p] = std::exp2((static_cast<float>(p) - 50.0f) / 25.0f);
        return t;
    }();
    return table;
}

// The difference of two angles in [-pi, pi] (as atan2 gives them), into [-pi, pi]. Shifted by pi
// it lies within [-pi, 3 pi], where the remainder after dividing by 2 pi is one subtraction at
// most, and exact: the same bits as std::fmod, without the call.
float WrapAngle(float a) {
    constexpr float kPi = 3.14159265f, kTurn = 2.0f * kPi;
    a += kPi;
    if (a >= kTurn) a -= kTurn;
    if (a < 0.0f) a += kTurn;
    return a - kPi;
}

// The agents' components and objects lie all over the heap: a long walk over them asks for the
// component kPrefetchAhead turns ahead, and for the object and transform (found through the
// component, which was asked for before) half as far ahead. Each turn gets the agent's slot.
template <class Step>
[[gnu::always_inline]] inline void ForEachAgent(std::span<NavAgent* const> agents, Step&& step) {
    struct Slots {
        size_t operator[](size_t i) const { return i; }
    };
    const auto ask = [agents](size_t ahead) __attribute__((always_inline)) {
        const char* component = reinterpret_cast<const char*>(agents[ahead]);
        __builtin_prefetch(component);
        __builtin_prefetch(component + 63);
        const NavAgent& a = *agents[ahead - kPrefetchAhead / 2];
        const char* transform = reinterpret_cast<const char*>(&a.transform());
        __builtin_prefetch(&a.gameObject());
        __builtin_prefetch(transform);
        __builtin_prefetch(transform + 63);
    };
    WalkAhead(Slots{}, agents.size(), ask, step);
}

}  // namespace

void NavSystem::Add(NavAgent& a) {
    if (a.slot_ >= 0) return;
    World::AddSystem(this);
    const glm::vec3 p = a.transform().position();
    const int slot = crowd_.Add({p.x, p.z});
    a.slot_ = slot;
    agents_.push_back(&a);
    written_.push_back(p);
    crowd_.velocity[slot] = a.velocity_;
    crowd_.destination[slot] = a.destination_;
    crowd_.flags[slot] = a.hasPath_ ? Crowd::kHasPath : 0;
}

void NavSystem::Remove(NavAgent& a) {
    const int slot = a.slot_;
    if (slot < 0) return;
    a.velocity_ = crowd_.velocity[slot];
    a.destination_ = crowd_.destination[slot];
    a.hasPath_ = (crowd_.flags[slot] & Crowd::kHasPath) != 0;
    a.slot_ = -1;
    crowd_.Remove(slot);
    agents_[slot] = agents_.back();
    agents_.pop_back();
    written_[slot] = written_.back();
    written_.pop_back();
    if (slot < static_cast<int>(agents_.size())) agents_[slot]->slot_ = slot;
}

void NavSystem::AddSurface(NavSurface& s) {
    RemoveSurface(s);
    surfaces_.push_back(&s);
}

void NavSystem::RemoveSurface(NavSurface& s) {
    surfaces_.erase(std::remove(surfaces_.begin(), surfaces_.end(), &s), surfaces_.end());
}

const NavSurface* NavSystem::surface() const {
    // Game code may change a surface's fields later; one that became unusable is skipped.
    for (auto it = surfaces_.rbegin(); it != surfaces_.rend(); ++it) {
        const NavSurface& s = **it;
        if (std::isfinite(s.min.x) && std::isfinite(s.min.z) && std::isfinite(s.max.x) &&
            std::isfinite(s.max.z) && std::isfinite(s.height))
            return &s;
    }
    return nullptr;
}

NavArea NavSystem::area() const {
    const NavSurface* s = surface();
    if (!s) return {};
    return {true, s->lower(), s->upper()};
}

float NavSystem::groundHeight() const {
    const NavSurface* s = surface();
    return s ? s->height : 0.0f;
}

void NavSystem::Step(float dt) {
    if (!(dt > 0.0f) || agents_.empty()) return;
    Gather();
    // A long frame (a hitch, a fast time scale) is walked in short steps so crowds stay calm.
    constexpr float kLongestStep = 1.0f / 30.0f;
    constexpr int kMostSteps = 8;
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / kLongestStep)), 1, kMostSteps);
    const NavArea walkable = area();
    for (int s = 0; s < steps; ++s) crowd_.Step(dt / static_cast<float>(steps), walkable);
    Write(dt, groundHeight());
}

// Both loops below work through plain pointers: as far as the compiler knows, a byte store or
// a call into the transform could change any vector's, which would then be read again each time.
void NavSystem::Gather() {
    const auto& weights = PriorityWeights();
    const std::span<NavAgent* const> agents = agents_;
    float* const speed = crowd_.speed.data();
    float* const acceleration = crowd_.acceleration.data();
    float* const stoppingDistance = crowd_.stoppingDistance.data();
    float* const radius = crowd_.radius.data();
    float* const priorityWeight = crowd_.priorityWeight.data();
    uint8_t* const flags = crowd_.flags.data();
    glm::vec2* const position = crowd_.position.data();
    const glm::vec3* const written = written_.data();
    ForEachAgent(agents, [&](size_t i) __attribute__((always_inline)) {
        const NavAgent& a = *agents[i];
        speed[i] = NonNegative(a.speed);
        acceleration[i] = NonNegative(a.acceleration);
        stoppingDistance[i] = NonNegative(a.stoppingDistance);
        radius[i] = NonNegative(a.radius);
        priorityWeight[i] = weights[std::clamp(a.avoidancePriority, 0, 99)];
        uint8_t& f = flags[i];
        f = static_cast<uint8_t>(a.isStopped ? f | Crowd::kStopped : f & ~Crowd::kStopped);
        // Someone moved the object: the agent goes on from there.
        const glm::vec3 p = a.transform().position();
        if ((p.x != written[i].x || p.z != written[i].z) && std::isfinite(p.x) &&
            std::isfinite(p.z))
            position[i] = {p.x, p.z};
    });
}

void NavSystem::Write(float dt, float height) {
    constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
    const std::span<NavAgent* const> agents = agents_;
    const glm::vec2* const position = crowd_.position.data();
    const glm::vec2* const velocity = crowd_.velocity.data();
    const float* const speed = crowd_.speed.data();
    glm::vec3* const written = written_.data();
    ForEachAgent(agents, [&](size_t i) __attribute__((always_inline)) {
        NavAgent& a = *agents[i];
        Transform& t = a.transform();
        const glm::vec3 p{position[i].x, height, position[i].y};
        if (p != written[i]) {
            t.SetPosition(p);
            written[i] = p;
        }
        // Turn only when really walking, so a shuffle in a packed crowd does not spin anyone.
        const glm::vec2 v = velocity[i];
        const float turnAbove = std::max(0.05f, 0.1f * speed[i]);
        // Most agents stand, so the speed is asked first: it is in hand, the settings are not.
        if (v.x * v.x + v.y * v.y <= turnAbove * turnAbove || !a.updateRotation ||
            !(a.angularSpeed > 0.0f))
            return;
        const glm::vec3 f = t.rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
        const float goal = nav::Atan2(v.x, v.y);
        const float now = f.x * f.x + f.z * f.z > 1e-8f ? nav::Atan2(f.x, f.z) : goal;
        const float maxTurn = glm::radians(a.angularSpeed) * dt;
        const float turn = std::clamp(WrapAngle(goal - now), -maxTurn, maxTurn);
        if (turn == 0.0f && std::abs(f.y) < 1e-6f) return;
        t.SetRotation(glm::angleAxis(now + turn, kUp));
    });
}

}  // namespace sf
