#pragma once
// Trigger contacts: each step finds the overlapping collider pairs that report (at least one a
// trigger, at least one moving with a Rigidbody, not both on the same body) and tells both
// sides when a pair begins (OnTriggerEnter) and ends (OnTriggerExit).
//
// The hooks run on every component of both objects (and of the body's object when the collider
// sits on a child of its body), disabled components included, so a handler may switch its own
// component on. A pair that ends because one side was disabled, deactivated or destroyed ends
// quietly, without OnTriggerExit. Objects queued for destruction take no part.
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/core/handle.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/shapes.h"

namespace sf {

class Collider;
class Rigidbody;

class TriggerContacts {
  public:
    void Step(const std::vector<Collider*>& colliders);
    size_t pairCount() const { return current_.size(); }

  private:
    struct Entry {
        Collider* collider;
        Rigidbody* body;
        WorldShape shape;
    };
    struct Pair {
        uint64_t first, second;  // collider sequences, first < second
        Ref<Collider> a, b;
        bool operator<(const Pair& o) const {
            return first < o.first || (first == o.first && second < o.second);
        }
        bool SameAs(const Pair& o) const { return first == o.first && second == o.second; }
    };

    void Collect(const std::vector<Collider*>& colliders);
    void Dispatch();

    std::vector<Entry> entries_;
    std::vector<Aabb> boxes_;
    std::vector<char> moving_;  // has a body
    std::vector<std::pair<int, int>> candidates_;
    std::vector<Pair> current_, next_, exits_, enters_;
    SweepAndPrune broadPhase_;
};

}  // namespace sf
