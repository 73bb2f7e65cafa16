/*
 * Keeps the lists of active colliders and bodies and runs the fixed step over them. Each component
 * stores its own place in its list, with -1 for absent, which makes removal constant-time at the
 * cost of list order. Bodies are also found by object handle slot through a table and a bit set,
 * and these two must change together because BodyOn dereferences the table entry on the strength
 * of the bit alone.
 */
#include "platform/physics/physics_system.h"

#include "platform/core/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sf {
template <class T>
void PhysicsSystem::Insert(std::vector<T*>& list, T& item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(&item);
}

// Removing A from [A, B, C] moves C to place 0 and leaves [C, B]. `index` refers to the removed
// item's own field, so -1 is written last: when the item is itself the last one, the line that
// updates the moved item writes to that same field.
template <class T>
void PhysicsSystem::Erase(std::vector<T*>& list, int& index) {
    if (index < 0) return;
    T* last = list.back();
    list[index] = last;
    last->registryIndex_ = index;
    list.pop_back();
    index = -1;
}

PhysicsSystem& PhysicsSystem::Get() {
    static PhysicsSystem* system = new PhysicsSystem;
    return *system;
}

void PhysicsSystem::Add(Collider& c) {
    World::AddSystem(this);
    Insert(colliders_, c, c.registryIndex_);
    contacts_.Forget(c.registryIndex_);
}

void PhysicsSystem::Remove(Collider& c) {
    // Read before Erase, which resets the field to -1.
    const int place = c.registryIndex_;
    Erase(colliders_, c.registryIndex_);
    contacts_.Forget(place);  // the last one moved in, or nothing is there now
}

void PhysicsSystem::Add(Rigidbody& b) {
    World::AddSystem(this);
    if (b.registryIndex_ >= 0) return;
    const uint32_t slot = b.gameObject().HandleSlot();
    // A refused body keeps index -1: it is not stepped, and removing it leaves the first body's
    // entry alone.
    if (!bodyBySlot_.emplace(slot, &b).second) {
        Log::Warning("Object '" + b.gameObject().name() +
                     "' has two Rigidbody components; the second one is ignored");
        return;
    }
    // Slot 130 needs word 2, bit 2, so the vector grows to three words.
    if (slot / 64 >= hasBody_.size()) hasBody_.resize(slot / 64 + 1, 0);
    hasBody_[slot / 64] |= uint64_t{1} << (slot % 64);
    Insert(bodies_, b, b.registryIndex_);
}

void PhysicsSystem::Remove(Rigidbody& b) {
    if (b.registryIndex_ < 0) return;
    const uint32_t slot = b.gameObject().HandleSlot();
    if (auto it = bodyBySlot_.find(slot); it != bodyBySlot_.end() && it->second == &b) {
        bodyBySlot_.erase(it);
        hasBody_[slot / 64] &= ~(uint64_t{1} << (slot % 64));
    }
    Erase(bodies_, b.registryIndex_);
}

void PhysicsSystem::Step(float dt) {
    for (Rigidbody* b : bodies_)
        if (!b->gameObject().isDestroyed()) b->Integrate(dt);
    // Without a body nothing can report: the colliders need not even be looked at (pairs still
    // in contact end).
    static const std::vector<Collider*> kNone;
    contacts_.Step(bodies_.empty() ? kNone : colliders_);
}

}  // namespace sf
