/*
 * Answers ray queries by testing the ray against each collider registered with the physics system,
 * and passes valid time steps on to that system. Both queries share one loop that filters the
 * colliders and hands each exact hit to a callback: one callback keeps the nearest, the other
 * gathers all for sorting. Equal distances are settled by the lower sequence number, so the result
 * does not depend on list order, which changes whenever a collider is swap-removed.
 */
#include "platform/physics/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/physics/physics_system.h"

namespace sf {
namespace {

// The comparison is also false for NaN, so a direction with a NaN component is turned away like a
// zero one.
bool UsableRay(const Ray& ray) {
    if (glm::dot(ray.direction, ray.direction) > 0.0f) return true;
    Log::Warning("Physics ray cast with a zero direction hits nothing");
    return false;
}

// Calls f(collider, hit) for every collider the ray reaches within maxDistance.
template <class F>
void CastAll(const Ray& ray, float maxDistance, int layerMask, QueryTriggerInteraction triggers,
             F&& f) {
    const bool withTriggers =
        triggers == QueryTriggerInteraction::Collide ||
        (triggers == QueryTriggerInteraction::UseGlobal && Physics::queriesHitTriggers);
    ShapeHit h;
    // This walks the system's live list, so `f` must not enable, disable or destroy colliders.
    for (Collider* c : PhysicsSystem::Get().colliders()) {
        const Object& o = c->gameObject();
        if (!Physics::LayerInMask(o.layer(), layerMask) || (c->isTrigger && !withTriggers) ||
            o.isDestroyed())
            continue;
        if (c->CastRay(ray, maxDistance, h)) f(c, h);
    }
}

RaycastHit MakeHit(const Ray& ray, Collider* c, const ShapeHit& h) {
    return {ray.GetPoint(h.distance), h.normal, h.distance, c};
}

}  // namespace

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
    if (!UsableRay(ray)) return false;
    Collider* best = nullptr;
    ShapeHit bestHit;
    CastAll(ray, maxDistance, layerMask, triggers, [&](Collider* c, const ShapeHit& h) {
        // With two hits at distance 4 and sequences 7 and 3, the collider with 3 wins whichever is
        // met first.
        if (!best || h.distance < bestHit.distance ||
            (h.distance == bestHit.distance && c->sequence() < best->sequence())) {
            best = c;
            bestHit = h;
        }
    });
    // On a miss the caller's `hit` keeps its old contents.
    if (!best) return false;
    hit = MakeHit(ray, best, bestHit);
    return true;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    if (!UsableRay(ray)) return hits;
    std::vector<std::pair<uint64_t, RaycastHit>> found;
    CastAll(ray, maxDistance, layerMask, triggers, [&](Collider* c, const ShapeHit& h) {
        found.emplace_back(c->sequence(), MakeHit(ray, c, h));
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.second.distance < b.second.distance ||
               (a.second.distance == b.second.distance && a.first < b.first);
    });
    hits.reserve(found.size());
    for (auto& [seq, hit] : found) hits.push_back(std::move(hit));
    return hits;
}

void Physics::Simulate(float dt) {
    // Negating `>=` catches NaN as well as negative times; infinity needs the second test. A step
    // of zero passes.
    if (!(dt >= 0.0f) || !std::isfinite(dt)) {
        Log::Warning(
            fmt::format("Physics step of {} s ignored: it must be a finite time >= 0", dt));
        return;
    }
    PhysicsSystem::Get().Step(dt);
}

}  // namespace sf
