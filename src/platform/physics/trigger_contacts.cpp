#include "platform/physics/trigger_contacts.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace sf {
namespace {

constexpr size_t kColliderBytes =
    std::max({sizeof(SphereCollider), sizeof(BoxCollider), sizeof(CapsuleCollider)});

// Asks for the cache lines of [p, p + bytes).
void Prefetch(const void* p, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(p);
    for (uintptr_t line = start & ~uintptr_t{63}; line < start + bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Aabb::Overlaps without its early outs: most boxes a query offers miss, on no predictable
// axis, so one well-predicted branch beats six that are not.
bool BoxesMeet(const Aabb& a, const Aabb& b) {
    return (a.min.x <= b.max.x) & (b.min.x <= a.max.x) & (a.min.y <= b.max.y) &
           (b.min.y <= a.max.y) & (a.min.z <= b.max.z) & (b.min.z <= a.max.z);
}

bool Present(const Collider* c) {
    return c && c->isActiveAndEnabled() && !c->isDestroyed() && !c->gameObject().isDestroyed();
}

void SendTo(Object& o, Collider& other, bool enter) {
    // Handlers may add components; destruction only happens at frame end.
    for (size_t i = 0; i < o.components().size(); ++i) {
        Component* c = o.components()[i].get();
        if (c->isDestroyed()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

void Notify(Collider& self, Collider& other, bool enter) {
    Object& o = self.gameObject();
    SendTo(o, other, enter);
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &o)
        SendTo(rb->gameObject(), other, enter);
}

}  // namespace

void TriggerContacts::Step(const std::vector<Collider*>& colliders) {
    Collect(colliders);
    next_.clear();
    FindPairs();
    std::sort(next_.begin(), next_.end());

    exits_.clear();
    enters_.clear();
    std::set_difference(current_.begin(), current_.end(), next_.begin(), next_.end(),
                        std::back_inserter(exits_));
    std::set_difference(next_.begin(), next_.end(), current_.begin(), current_.end(),
                        std::back_inserter(enters_));
    current_.swap(next_);
    Dispatch();
}

std::vector<std::pair<uint64_t, uint64_t>> TriggerContacts::pairs() const {
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (const Pair& p : current_) out.emplace_back(p.first, p.second);
    return out;
}

void TriggerContacts::Collect(const std::vector<Collider*>& colliders) {
    movers_.clear();
    moverBoxes_.clear();
    stills_.clear();
    triggerMovers_ = 0;
    // The colliders lie all over memory and each costs a few cache misses, which one at a time
    // would be most of this step: ask for the ones a few places ahead while working on this one.
    // A small scene stays in the cache, and asking would only cost.
    constexpr size_t kAhead = 8;
    const size_t n = colliders.size();
    const size_t fetched = n >= 256 ? n : 0;
    const PhysicsSystem& system = PhysicsSystem::Get();
    for (size_t i = 0; i < n; ++i) {
        if (i + 2 * kAhead < fetched) Prefetch(colliders[i + 2 * kAhead], kColliderBytes);
        if (i + kAhead < fetched) Prefetch(&colliders[i + kAhead]->gameObject(), sizeof(Object));
        Collider* c = colliders[i];
        if (c->gameObject().isDestroyed()) continue;
        const bool trigger = c->isTrigger;
        if (Rigidbody* body = system.BodyAbove(c->gameObject())) {
            movers_.push_back({c, body, c->worldShape(), static_cast<int>(i), trigger});
            moverBoxes_.push_back(movers_.back().shape.Bounds());
            triggerMovers_ += trigger;
        } else {
            stills_.push_back({c->bounds(), c, static_cast<int>(i), trigger});
        }
    }
}

void TriggerContacts::FindPairs() {
    if (movers_.empty()) return;
    grid_.Build(moverBoxes_, movers_.size() + stills_.size());
    const int nm = static_cast<int>(movers_.size());
    for (int i = 0; i < nm; ++i) {
        const Mover& a = movers_[i];
        grid_.Query(
            moverBoxes_[i], [&](int j) __attribute__((always_inline)) {
                // Each pair once, from its lower index.
                if (!((j > i) & BoxesMeet(moverBoxes_[i], moverBoxes_[j]))) return;
                const Mover& b = movers_[j];
                if (!a.trigger && !b.trigger) return;
                if (a.body == b.body) return;  // parts of one body
                if (Overlap(a.shape, b.shape)) Add(a.collider, b.collider);
            });
    }
    for (const Still& s : stills_) {
        // A solid collider without a body reports only with a moving trigger.
        if (!s.trigger && triggerMovers_ == 0) continue;
        std::optional<WorldShape> shape;  // made at the first mover that comes near
        grid_.Query(
            s.box, [&](int j) __attribute__((always_inline)) {
                if (!BoxesMeet(s.box, moverBoxes_[j])) return;
                const Mover& m = movers_[j];
                if (!s.trigger && !m.trigger) return;
                if (!shape) shape = s.collider->worldShape();
                // The exact tests round differently either way round: keep the list's order.
                const bool still1st = s.order < m.order;
                if (Overlap(still1st ? *shape : m.shape, still1st ? m.shape : *shape))
                    Add(s.collider, m.collider);
            });
    }
}

void TriggerContacts::Add(Collider* a, Collider* b) {
    if (b->sequence() < a->sequence()) std::swap(a, b);
    next_.push_back({a->sequence(), b->sequence(), a, b});
}

void TriggerContacts::Dispatch() {
    // Exits first, so a handler that sees an entry sees the world after the exits. Handlers may
    // disable or destroy either side, so both are checked again before each call.
    auto send = [](const std::vector<Pair>& pairs, bool enter) {
        for (const Pair& p : pairs) {
            if (Collider* a = p.a.get(), *b = p.b.get(); Present(a) && Present(b))
                Notify(*a, *b, enter);
            if (Collider* a = p.a.get(), *b = p.b.get(); Present(a) && Present(b))
                Notify(*b, *a, enter);
        }
    };
    send(exits_, false);
    send(enters_, true);
}

}  // namespace sf
