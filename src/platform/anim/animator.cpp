/*
 * Runs a state machine over an AnimatorController: one current state, a time counted in cycles of
 * that state, and parameters packed into the bits of one integer. SetController, Play and
 * TakeTransition all change state through Enter, which also raises entries_; by that count
 * FireEvents notices that a method it called has moved the animator on. Mistakes in the setup are
 * logged once rather than at each step.
 */
#include "platform/anim/animator.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "platform/anim/animator_system.h"
#include "platform/core/log.h"

namespace sf {

SF_REGISTER(Animator);

namespace {
// A clip far shorter than a frame would otherwise fire its events thousands of times a step.
constexpr double kMaxCyclesPerStep = 64.0;
}  // namespace

Animator::~Animator() {
    AnimatorSystem::Instance().Remove(this);
}

void Animator::Awake() {
    // A controller that came with controllerPath wins over the one in the controller field.
    SetController(controllerPath.controller ? controllerPath.controller : controller);
}

void Animator::OnEnable() {
    AnimatorSystem::Instance().Add(this);
}
void Animator::OnDisable() {
    AnimatorSystem::Instance().Remove(this);
}

void Animator::SetController(AnimatorControllerPtr c) {
    active_ = std::move(c);
    params_ = active_ ? active_->defaultParameters() : 0;
    Enter(active_ ? active_->defaultState() : 0, 0.0);
}

void Animator::ReportOnce(std::string key, const std::string& text) const {
    // The key is remembered by the controller, so animators that share one log a problem once
    // between them. active_ must be set here.
    if (active_->FirstReport(key)) Log::Error(fmt::format("Animator on '{}': {}", name(), text));
}

bool Animator::NoController(const char* call) const {
    if (!reportedNoController_) {
        reportedNoController_ = true;
        Log::Error(fmt::format("Animator on '{}': {} without a controller", name(), call));
    }
    return false;
}

uint64_t Animator::NoParameter(std::string_view param, const char* call) const {
    if (HasController(call))
        ReportOnce(fmt::format("param {}", param), fmt::format("no parameter '{}'", param));
    return 0;
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!HasController("Play")) return;
    if (layer != 0) {
        ReportOnce(fmt::format("layer {}", layer),
                   fmt::format("no layer {} (only layer 0)", layer));
        return;
    }
    const int s = active_->FindState(state);
    if (s < 0) {
        ReportOnce(fmt::format("state {}", state), fmt::format("Play: no state '{}'", state));
        return;
    }
    Enter(s, std::max(0.0f, normalizedTime));
}

AnimatorStateInfo Animator::NoStateInfo(int layer) const {
    if (HasController("GetCurrentAnimatorStateInfo"))
        ReportOnce(fmt::format("layer {}", layer),
                   fmt::format("no layer {} (only layer 0)", layer));
    return {};
}

std::string_view Animator::currentStateName() const {
    return active_ ? active_->states()[state_].name : std::string_view{};
}

void Animator::Enter(int state, double normalizedTime) {
    state_ = state;
    // With both times equal the window is empty, so an exit time inside a looping cycle does not
    // count as passed until time advances.
    time_ = windowStart_ = normalizedTime;
    fresh_ = true;
    settled_ = false;
    ++entries_;
}

namespace {
bool ReachedExitTime(const AnimatorController::State& s,
                     const AnimatorController::Transition& t, double time, double windowStart) {
    // With exitTime 0.75, a step from 1.7 to 1.8 compares floor(1.05) = 1 with floor(0.95) = 0 and
    // passes; the next, from 1.8 to 1.9, gives 1 on both sides and does not. Otherwise the exit
    // time is a plain threshold that stays reached.
    if (s.loop && t.exitTime < 1.0f)  // a point in every cycle: did the last advance pass it?
        return std::floor(time - t.exitTime) > std::floor(windowStart - t.exitTime);
    return time >= t.exitTime;
}
}  // namespace

// In line in the transition check, which runs until an animator settles.
[[gnu::always_inline]] inline bool Animator::Passes(const State& s, const Transition& t) const {
    // One comparison tests all the conditions: a mask of binary 11 with expected 01 needs the low
    // bit set and the other clear. An empty mask with expected 0 passes for any parameters.
    if ((params_ & t.mask) != t.expected) return false;
    return !t.hasExitTime || ReachedExitTime(s, t, time_, windowStart_);
}

void Animator::TakeTransition(const AnimatorController& c) {
    const State& s = c.states()[state_];
    uint32_t n = 0;
    const Transition* any = c.anyTransitions(n);
    // Transitions from any state are tried first and skip the current state, which would otherwise
    // restart for as long as the condition held. A state's own transition may lead back to itself.
    for (uint32_t i = 0; i < n; ++i)
        if (any[i].to != state_ && Passes(s, any[i])) return Enter(any[i].to, 0.0);
    const Transition* own = c.transitions(s);
    for (uint32_t i = 0; i < s.transitionCount; ++i)
        if (Passes(s, own[i])) return Enter(own[i].to, 0.0);
    // Without timed exits the passing of time cannot change the outcome, so the check can rest
    // until something else does.
    settled_ = !s.timedExits;
}

void Animator::FireEvents(const State& s, double from, double to, bool includeFrom) {
    // An event may replace the controller or move the state; keep this one alive from the
    // first event on (most steps fire none) and stop firing the old state's events as soon as
    // that happens.
    AnimatorControllerPtr keep;
    const uint32_t entry = entries_;
    const AnimatorController::Event* events = active_->events(s);
    const double firstCycle = s.loop ? std::floor(from) : 0.0;
    // For a looping step from 0 to 1000 the cap makes cycle 64 the last one visited.
    const double lastCycle =
        s.loop ? std::min(std::floor(to), firstCycle + kMaxCyclesPerStep) : 0.0;
    for (double k = firstCycle; k <= lastCycle; ++k) {
        for (uint32_t i = 0; i < s.eventCount; ++i) {
            const double t = k + events[i].time;
            if (t > to) break;  // sorted by time
            // The start is left out unless asked for, so an event on the border of two steps fires
            // once. For an event at 0.25, a looping step from 1.9 to 2.3 skips 1.25 and fires at
            // 2.25.
            if (t < from || (t == from && !includeFrom)) continue;
            if (!keep) keep = active_;
            FireEvent(events[i], s);
            if (entries_ != entry || systemSlot_ < 0) return;
        }
    }
}

void Animator::FireEvent(const AnimatorController::Event& e, const State& s) {
    Component* owner = nullptr;
    const MethodInfo* m = FindMethodOn(gameObject(), e.method, &owner);
    if (m && CheckArgs(m->params, e.args).empty()) {
        m->invoke(*owner, e.args.data());
        return;
    }
    // The class list is part of the report key, so the same event failing on an object with other
    // components gets its own log line.
    std::string classes;
    for (auto& comp : gameObject().components())
        classes += (classes.empty() ? "" : ", ") + comp->GetClass().name;
    if (m)
        ReportOnce(fmt::format("event {} args on {}", e.method, classes),
                   fmt::format("animation event '{}' of state '{}': {}", e.method, s.name,
                               m->Check(e.args)));
    else
        ReportOnce(fmt::format("event {} on {}", e.method, classes),
                   fmt::format("animation event '{}' of state '{}': no component has that "
                               "method (components: {})",
                               e.method, s.name, classes));
}

}  // namespace sf
