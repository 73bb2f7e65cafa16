#pragma once
// Trigger contacts: each step finds the overlapping collider pairs that report (at least one a
// trigger, at least one moving with a Rigidbody, not both on the same body) and tells both
// sides when a pair begins (OnTriggerEnter) and ends (OnTriggerExit). Reports go out in the
// order of the pairs' collider sequences, exits first, whatever order the search finds them in.
//
// Pairs of two colliders without a body, or of two solid colliders, never report, so the search
// starts from the movers: a grid over them, and then a pass in which every other collider looks
// up the cells its box covers (a solid one only when some mover is a trigger). What makes those
// boxes is kept by place in the collider list (still_boxes.h), which the physics system keeps
// this side told of.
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
#include "platform/physics/still_boxes.h"

namespace sf {

class Collider;
class Rigidbody;

class TriggerContacts {
  public:
    // `colliders`: the physics system's list, in which the collider at `place` changed when
    // Forget(place) was last called for it (or none at all, when nothing can report).
    void Step(const std::vector<Collider*>& colliders);
    void Forget(int place) { stills_.Forget(place); }
    size_t pairCount() const { return current_.size(); }
    // The pairs in contact after the last step, as collider sequences (lower first), sorted.
    std::vector<std::pair<uint64_t, uint64_t>> pairs() const;

  private:
    // Colliders that move with a body: few (arrows in flight), kept whole.
    struct Mover {
        Mover(Collider* c, Rigidbody* b, int place);  // the shape made in place
        Collider* collider;
        Rigidbody* body;
        WorldShape shape;
        int order;  // place in the step's collider list
        bool trigger;
    };
    // Both collider sequences of a pair (lower first) as one number.
    using Key = unsigned __int128;
    static Key KeyOf(uint64_t first, uint64_t second) { return Key{first} << 64 | second; }
    // A pair in contact, held from step to step: either side may go in between.
    struct Pair {
        uint64_t first, second;  // collider sequences, first < second
        Ref<Collider> a, b;
        Key key() const { return KeyOf(first, second); }
    };
    // A pair found in this step: both colliders are there until it ends.
    struct Found {
        Key key;
        Collider *a, *b;
    };

    void FindMovers(const std::vector<Collider*>& colliders);
    void PairMovers();
    void PairStills(const std::vector<Collider*>& colliders);
    inline void Add(Collider* a, Collider* b);  // defined beside its callers
    bool FoundAsBefore() const;
    void Merge();
    void Dispatch();

    std::vector<Mover> movers_;  // in collider list order
    std::vector<Aabb> moverBoxes_;
    // Colliders without a body: the many (units, scenery). Only a box; the exact shape is made
    // again for the few that a mover's box touches.
    StillBoxes stills_;
    WorldShape stillShape_;  // the exact shape of the still being looked up
    int triggerMovers_ = 0;
    MoverGrid grid_;
    std::vector<Found> found_;  // in the order found
    std::vector<Key> foundBefore_;  // the step before's, in the order found
    std::vector<Pair> current_, next_, exits_, enters_;
};

}  // namespace sf
