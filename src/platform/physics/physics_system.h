#pragma once
// The physics module's engine system: the enabled bodies and colliders, and the fixed step
// that moves the bodies and reports trigger contacts. Internal to the module.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/world.h"
#include "platform/physics/trigger_contacts.h"

namespace sf {

class Collider;
class Rigidbody;

class PhysicsSystem final : public EngineSystem {
  public:
    // Never destroyed: components may unregister while the program shuts down.
    static PhysicsSystem& Get();

    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    Rigidbody* BodyOn(const Object& o) const {
        // Most objects have no body: a bit per slot answers that without touching the table.
        const uint32_t slot = o.HandleSlot();
        if (slot / 64 >= hasBody_.size() || !(hasBody_[slot / 64] >> (slot % 64) & 1u))
            return nullptr;
        return bodyBySlot_.find(slot)->second;
    }
    // The body on `o` or the nearest one up its parents (Collider::attachedRigidbody), in line:
    // the trigger step asks it of every collider every step.
    Rigidbody* BodyAbove(const Object& o) const {
        for (const Object* p = &o; p; p = p->parent())
            if (Rigidbody* rb = BodyOn(*p)) return rb;
        return nullptr;
    }
    const std::vector<Collider*>& colliders() const { return colliders_; }
    const TriggerContacts& contacts() const { return contacts_; }

    void FixedStep(float dt) override { Step(dt); }
    void Step(float dt);

  private:
    // Swap-removal through the index each component keeps.
    template <class T>
    static void Insert(std::vector<T*>& list, T& item, int& index);
    template <class T>
    static void Erase(std::vector<T*>& list, int& index);

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    // By the object's handle slot: the few objects with a body, not a place for every slot.
    std::unordered_map<uint32_t, Rigidbody*> bodyBySlot_;
    std::vector<uint64_t> hasBody_;  // bit per slot: bodyBySlot_ holds a body there
    TriggerContacts contacts_;
};

}  // namespace sf
