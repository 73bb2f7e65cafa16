#include "platform/physics/trigger_contacts.h"

#include <algorithm>
#include <iterator>

#include "platform/core/object.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace sf {
namespace {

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
    broadPhase_.FindPairs(boxes_, moving_, candidates_);
    next_.clear();
    for (auto [i, j] : candidates_) {
        const Entry& a = entries_[i];
        const Entry& b = entries_[j];
        if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
        if (a.body == b.body) continue;  // parts of one body
        if (!Overlap(a.shape, b.shape)) continue;
        const bool aFirst = a.collider->sequence() < b.collider->sequence();
        Collider* x = aFirst ? a.collider : b.collider;
        Collider* y = aFirst ? b.collider : a.collider;
        next_.push_back({x->sequence(), y->sequence(), x, y});
    }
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

void TriggerContacts::Collect(const std::vector<Collider*>& colliders) {
    entries_.clear();
    boxes_.clear();
    moving_.clear();
    for (Collider* c : colliders) {
        if (c->gameObject().isDestroyed()) continue;
        entries_.push_back({c, c->attachedRigidbody(), c->worldShape()});
        boxes_.push_back(entries_.back().shape.Bounds());
        moving_.push_back(entries_.back().body != nullptr);
    }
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
