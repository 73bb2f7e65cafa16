/*
 * Switches a component on and off with its hooks, and starts its calls by name and its routines.
 * Named calls first pass a lookup in the class table that also checks the arguments; then they
 * either run at once or go to InvokeScheduler with this component as owner. Routines go to
 * RoutineScheduler in the same way.
 */
#include "platform/core/component.h"

#include "platform/core/invoke.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sf {

Component::~Component() = default;

void Component::Touched() const {
    World::Touched(*object_);
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    World::Touched(*object_);
    // Before Awake, once queued for destruction, or on an inactive object, only the flag changes
    // and no hook runs here.
    if (!awoken_ || destroyQueued_ || !object_->activeInHierarchy()) return;
    if (e && !enableCalled_) {
        // Set before the hook runs, so an OnEnable that calls SetEnabled(false) gets its OnDisable
        // at once, inside that call.
        enableCalled_ = true;
        World::Enabled(this);
        OnEnable();
    } else if (!e && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

namespace {
const MethodInfo* Lookup(const Component& c, std::string_view method, std::span<const Arg> args) {
    const MethodInfo* m = c.GetClass().FindMethod(method);
    if (!m) {
        Log::Error(fmt::format("{} has no callable method '{}'", c.GetClass().name, method));
        return nullptr;
    }
    if (auto err = m->Check(args); !err.empty()) {
        Log::Error(fmt::format("{}: {}", c.GetClass().name, err));
        return nullptr;
    }
    return m;
}
}  // namespace

// The first match in component order wins. Arguments are not checked here, and `owner` is left as
// it was when nothing matches.
const MethodInfo* FindMethodOn(const Object& target, std::string_view method, Component** owner) {
    for (const auto& c : target.components()) {
        if (c->isDestroyed()) continue;
        if (const MethodInfo* m = c->GetClass().FindMethod(method)) {
            if (owner) *owner = c.get();
            return m;
        }
    }
    return nullptr;
}

void Component::Invoke(std::string_view method, float delay, ArgList args) {
    // Lookup reads the arguments before they are moved away. The rate 0 sets a single call apart,
    // as InvokeRepeating refuses rates of 0 or less.
    if (const MethodInfo* m = Lookup(*this, method, args))
        InvokeScheduler::Schedule(*this, *m, delay, 0.0f, std::move(args));
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate, ArgList args) {
    if (rate <= 0.0f) {
        Log::Error(fmt::format("InvokeRepeating '{}' needs a positive rate", method));
        return;
    }
    if (const MethodInfo* m = Lookup(*this, method, args))
        InvokeScheduler::Schedule(*this, *m, delay, rate, std::move(args));
}

void Component::CancelInvoke() {
    InvokeScheduler::Cancel(*this, {});
}
void Component::CancelInvoke(std::string_view method) {
    InvokeScheduler::Cancel(*this, method);
}
bool Component::IsInvoking() const {
    return InvokeScheduler::IsScheduled(*this, {});
}
bool Component::IsInvoking(std::string_view method) const {
    return InvokeScheduler::IsScheduled(*this, method);
}

bool Component::SendMessage(std::string_view method, std::span<const Arg> args) {
    const MethodInfo* m = Lookup(*this, method, args);
    // Lookup has already checked the arguments, so invoke is called directly; whatever the method
    // returns is dropped.
    if (m) m->invoke(*this, args.data());
    return m != nullptr;
}

RoutineId Component::StartCoroutine(Routine routine) {
    // `enabled_` is not tested: a disabled component on an active object can still start a
    // routine. A refusal returns 0.
    if (!object_->activeInHierarchy() || destroyQueued_) {
        Log::Error(fmt::format("routine not started: {} on inactive object '{}'", GetClass().name,
                               object_->name()));
        return 0;
    }
    return RoutineScheduler::Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    RoutineScheduler::Stop(id);
}
void Component::StopAllCoroutines() {
    RoutineScheduler::StopOwnedBy(this);
}

}  // namespace sf
