#include "platform/core/component.h"

#include "platform/core/invoke.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace sf {

Component::~Component() = default;

bool Component::isDestroyed() const { return destroyQueued_; }

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (!awoken_ || destroyQueued_ || !object_->activeInHierarchy()) return;
    if (e && !enableCalled_) {
        enableCalled_ = true;
        OnEnable();
    } else if (!e && enableCalled_) {
        enableCalled_ = false;
        OnDisable();
    }
}

namespace {
const MethodInfo* Lookup(const Component& c, std::string_view method) {
    const MethodInfo* m = c.GetClass().FindMethod(method);
    if (!m) Log::Error(fmt::format("{} has no callable method '{}'", c.GetClass().name, method));
    return m;
}
}  // namespace

void Component::Invoke(std::string_view method, float delay) {
    if (const MethodInfo* m = Lookup(*this, method))
        InvokeScheduler::Schedule(*this, *m, delay, 0.0f);
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
    if (rate <= 0.0f) {
        Log::Error(fmt::format("InvokeRepeating '{}' needs a positive rate", method));
        return;
    }
    if (const MethodInfo* m = Lookup(*this, method))
        InvokeScheduler::Schedule(*this, *m, delay, rate);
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

bool Component::SendMessage(std::string_view method) {
    const MethodInfo* m = Lookup(*this, method);
    if (m) m->call(*this);
    return m != nullptr;
}

RoutineId Component::StartCoroutine(Routine routine) {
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
