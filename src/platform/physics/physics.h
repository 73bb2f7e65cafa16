#pragma once
// Scene queries and settings of the physics module.
//
// Rays see every enabled collider on an active object whose layer is in the mask, triggers
// included unless asked otherwise; layer 2 ("Ignore Raycast") is left out of the default mask,
// so pointer rays pass through objects put there. A ray that starts inside a collider does not
// hit that collider.
#include <glm/glm.hpp>

#include <limits>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/ray.h"
#include "platform/physics/collider.h"

namespace sf {

class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
    Ref<Collider> collider;  // empty once the collider is destroyed

    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
    Rigidbody* rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }
};

class Physics {
  public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int kAllLayers = ~0;
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

    static inline glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    // Whether ray casts with QueryTriggerInteraction::UseGlobal see trigger colliders.
    static inline bool queriesHitTriggers = true;

    // The nearest hit along the ray, if any.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Every collider the ray crosses, nearest first.
    static std::vector<RaycastHit> RaycastAll(
        const Ray& ray, float maxDistance = kInfinity, int layerMask = kDefaultRaycastLayers,
        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    // One physics step of `dt` seconds: bodies move, then trigger contacts are reported. The
    // frame loop runs it every fixed step; tests and tools may call it directly.
    static void Simulate(float dt);

    static bool LayerInMask(int layer, int mask) {
        return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
    }
};

}  // namespace sf
