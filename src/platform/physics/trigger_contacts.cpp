#include "platform/physics/trigger_contacts.h"

#include <algorithm>
#include <cstdint>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigidbody.h"

namespace sf {
namespace {

constexpr size_t kColliderBytes =
    std::max({sizeof(SphereCollider), sizeof(BoxCollider), sizeof(CapsuleCollider)});

// Asks for the cache lines of [p, p + bytes), for up to 129 bytes (three lines at most: the
// first, the next and the last).
template <size_t bytes>
void Prefetch(const void* p) {
    static_assert(bytes > 0 && bytes <= 129);
    const char* c = static_cast<const char*>(p);
    __builtin_prefetch(c);
    __builtin_prefetch(c + 64);
    __builtin_prefetch(c + bytes - 1);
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

// The colliders lie all over memory and each costs a few cache misses, which one at a time
// would be most of a pass over them: ask for the ones a few places ahead while working on this
// one. A small scene stays in the cache, and asking would only cost.
constexpr size_t kAhead = 8;

}  // namespace

TriggerContacts::Mover::Mover(Collider* c, Rigidbody* b, int place)
    : collider(c), body(b), shape(c->worldShape()), order(place), trigger(c->isTrigger) {}

void TriggerContacts::Step(const std::vector<Collider*>& colliders) {
    found_.clear();
    stills_.Begin(colliders.size());
    FindMovers(colliders);
    if (!movers_.empty()) {
        grid_.Build(moverBoxes_, colliders.size());
        PairMovers();
        PairStills(colliders);
    }
    // Most steps find the very pairs of the step before, in the same order: then none begins
    // or ends.
    if (FoundAsBefore()) return;
    foundBefore_.clear();
    for (const Found& f : found_) foundBefore_.push_back(f.key);
    Merge();
    Dispatch();
}

bool TriggerContacts::FoundAsBefore() const {
    if (found_.size() != foundBefore_.size()) return false;
    for (size_t k = 0; k < found_.size(); ++k)
        if (found_[k].key != foundBefore_[k]) return false;
    return true;
}

void TriggerContacts::Merge() {
    std::sort(found_.begin(), found_.end(),
              [](const Found& x, const Found& y) { return x.key < y.key; });
    // One walk over both sorted lists: a pair only in the old one ends, one only in the new one
    // begins (and only then takes handles on its colliders), one in both keeps its handles.
    exits_.clear();
    enters_.clear();
    next_.clear();
    auto held = current_.begin();
    for (const Found& f : found_) {
        for (; held != current_.end() && held->key() < f.key; ++held) exits_.push_back(*held);
        if (held != current_.end() && held->key() == f.key) {
            next_.push_back(*held++);
        } else {
            next_.push_back({static_cast<uint64_t>(f.key >> 64), static_cast<uint64_t>(f.key),
                             f.a, f.b});
            enters_.push_back(next_.back());
        }
    }
    exits_.insert(exits_.end(), held, current_.end());
    current_.swap(next_);
}

std::vector<std::pair<uint64_t, uint64_t>> TriggerContacts::pairs() const {
    std::vector<std::pair<uint64_t, uint64_t>> out;
    for (const Pair& p : current_) out.emplace_back(p.first, p.second);
    return out;
}

void TriggerContacts::FindMovers(const std::vector<Collider*>& colliders) {
    movers_.clear();
    moverBoxes_.clear();
    triggerMovers_ = 0;
    const PhysicsSystem& system = PhysicsSystem::Get();
    const size_t n = colliders.size();
    const size_t fetched = n >= 256 ? n - 2 * kAhead : 0;  // places that ask ahead
    for (size_t i = 0; i < n; ++i) {
        if (i < fetched) {
            Prefetch<kColliderBytes>(colliders[i + 2 * kAhead]);
            Prefetch<sizeof(Object)>(&colliders[i + kAhead]->gameObject());
        }
        Collider* c = colliders[i];
        if (c->gameObject().isDestroyed()) continue;
        if (Rigidbody* body = system.BodyAbove(c->gameObject())) {
            const Mover& m = movers_.emplace_back(c, body, static_cast<int>(i));
            moverBoxes_.push_back(m.shape.Bounds());
            triggerMovers_ += m.trigger;
            stills_.MarkMover(static_cast<int>(i));
        }
    }
}

// In line in both passes: a battle finds a pair for every arrow that stuck, every step.
[[gnu::always_inline]] void TriggerContacts::Add(Collider* a, Collider* b) {
    if (b->sequence() < a->sequence()) std::swap(a, b);
    found_.push_back({KeyOf(a->sequence(), b->sequence()), a, b});
}

void TriggerContacts::PairMovers() {
    grid_.Pairs([&](int i, int j) __attribute__((always_inline)) {
        const Mover& a = movers_[i];
        const Mover& b = movers_[j];
        if (!a.trigger && !b.trigger) return;
        if (a.body == b.body) return;  // parts of one body
        if (Overlap(a.shape, b.shape)) Add(a.collider, b.collider);
    });
}

void TriggerContacts::PairStills(const std::vector<Collider*>& colliders) {
    const size_t n = colliders.size();
    const size_t fetched = n >= 256 ? n - 2 * kAhead : 0;  // places that ask ahead
    // A solid collider without a body reports only with a moving trigger.
    const bool solidsToo = triggerMovers_ > 0;
    // In hand: the mover marks' byte stores would have the list read again every turn.
    Collider* const* const list = colliders.data();
    for (size_t i = 0; i < n; ++i) {
        if (i < fetched) {
            Prefetch<kColliderBytes>(list[i + 2 * kAhead]);
            Prefetch<sizeof(Object)>(&list[i + kAhead]->gameObject());
        }
        const int place = static_cast<int>(i);
        if (stills_.TakeMover(place)) continue;
        Collider* const c = list[i];
        const bool trigger = c->isTrigger;
        if ((!trigger && !solidsToo) || c->gameObject().isDestroyed()) continue;
        const BoxLanes box = stills_.BoxOf(*c, place);
        const WorldShape* shape = nullptr;  // made at the first mover that comes near
        grid_.Query(
            box, [&](int j) __attribute__((always_inline)) {
                const Mover& m = movers_[j];
                if (!trigger && !m.trigger) return;
                if (!shape) {
                    stillShape_ = stills_.ShapeOf(*c, place);
                    shape = &stillShape_;
                }
                // The exact tests round differently either way round: keep the list's order.
                const bool still1st = place < m.order;
                if (Overlap(still1st ? *shape : m.shape, still1st ? m.shape : *shape))
                    Add(c, m.collider);
            });
    }
    stills_.Settle(solidsToo);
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
