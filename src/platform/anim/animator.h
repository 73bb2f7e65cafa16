#pragma once
// Plays an animator controller on its object: one layer, bool parameters, instant transitions,
// and animation events that call a method by name on the object's components.
//
// Time: the animator advances after the frame's updates by Time::deltaTime × speed × the state's
// speed, so a paused game (time scale 0) or speed 0 freezes it whole: no time, no transitions,
// no events. It starts advancing in the frame its object starts.
//
// Normalised time counts clip lengths since the state was entered and keeps growing past 1,
// looping or not: 2.3 is 30% into the third loop. A non-looping clip holds its last pose.
//
// Each step checks transitions first (any-state ones, then the current state's, in file order;
// the first whose conditions hold wins; at most one per step; an any-state transition never
// re-enters the state it leads to), then advances and fires the events passed on the way: an
// event at 0.5 of a looping clip fires at 0.5, 1.5, 2.5..., one at 0 at every loop start, and a
// long step that crosses several cycles fires each crossing once, in order. Entering a state
// fires its events at the entry time. A transition with an exit time waits until the state
// reaches it; on a looping state an exit time below 1 is a point in every cycle.
#include <cstdint>
#include <string_view>

#include "platform/anim/animator_controller.h"
#include "platform/core/component.h"

namespace sf {

struct AnimatorStateInfo {
    float normalizedTime = 0.0f;
    float length = 0.0f;  // clip seconds, before any speed
    bool loop = false;
    std::string_view name;  // empty when the animator has no controller
    bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
    SF_COMPONENT(Animator)
  public:
    AnimatorControllerPtr controller;       // inline definition
    AnimatorControllerPath controllerPath;  // shared controller file; wins over `controller`
    float speed = 1.0f;                     // playback speed; zero or less holds the animator

    template <class R>
    void Describe(R& r) {
        r("controller", controller);
        r("controllerPath", controllerPath);
        r("speed", speed, 1.0f).AtLeast(0);
    }

    ~Animator() override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Replaces the controller: default state at its start, parameters at their defaults.
    void SetController(AnimatorControllerPtr c);
    const AnimatorController* runtimeController() const { return active_.get(); }

    // An unknown parameter or state is one error line per controller and name, and is ignored.
    // Units set and read a parameter every frame: in line, and quickest with an interned name.
    void SetBool(std::string_view name, bool value) {
        const uint64_t bit = ParameterBit(name, "SetBool");
        const uint64_t now = value ? params_ | bit : params_ & ~bit;
        if (now == params_) return;
        params_ = now;
        settled_ = false;
    }
    bool GetBool(std::string_view name) const { return params_ & ParameterBit(name, "GetBool"); }
    // Enters `state` at `normalizedTime` now (the same state restarts). Only layer 0 exists.
    void Play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    // Archers read their cycle every frame: in line.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const {
        if (!active_ || layer != 0) return NoStateInfo(layer);
        const State& s = active_->states()[state_];
        return {static_cast<float>(time_), static_cast<float>(s.length), s.loop, s.name};
    }
    std::string_view currentStateName() const;

    // One step of the animator system: in line, as most steps only move the clock.
    void Advance(float deltaTime) {
        const AnimatorController* c = active_.get();
        const float step = deltaTime * speed;
        if (!c || !(step > 0.0f)) return;
        if (!settled_) TakeTransition(*c);
        const State& s = c->states()[state_];
        const double from = time_;
        const bool includeFrom = fresh_;
        time_ += static_cast<double>(step) * s.speed / s.length;
        windowStart_ = from;
        fresh_ = false;
        if (s.eventCount) FireEvents(s, from, time_, includeFrom);
    }

  private:
    friend class AnimatorSystem;
    using Transition = AnimatorController::Transition;
    using State = AnimatorController::State;

    bool HasController(const char* call) const { return active_ || NoController(call); }
    bool NoController(const char* call) const;  // reports it, once per animator; false
    // The parameter's bit in params_, or 0 once the missing controller or name is reported.
    uint64_t ParameterBit(std::string_view name, const char* call) const {
        if (const AnimatorController* c = active_.get())
            if (const uint64_t bit = c->ParameterBit(name)) return bit;
        return NoParameter(name, call);
    }
    uint64_t NoParameter(std::string_view name, const char* call) const;
    AnimatorStateInfo NoStateInfo(int layer) const;  // reports the missing controller or layer
    void Enter(int state, double normalizedTime);
    bool Passes(const State& s, const Transition& t) const;
    void TakeTransition(const AnimatorController& c);
    void FireEvents(const State& s, double from, double to, bool includeFrom);
    void FireEvent(const AnimatorController::Event& e, const State& s);
    void ReportOnce(std::string key, const std::string& text) const;

    AnimatorControllerPtr active_;
    int state_ = 0;
    double time_ = 0.0;         // normalised
    double windowStart_ = 0.0;  // normalised time where the last advance began
    bool fresh_ = true;         // the next advance includes its start point
    // The last transition check found none to take and nothing it read has changed since (the
    // state, the parameters; it reads no time when the state has no timed exits): the next
    // check would find none either. Units set their parameters every frame, mostly to what
    // they were.
    bool settled_ = false;
    uint64_t params_ = 0;
    uint32_t entries_ = 0;  // counts state entries, so an event can tell it moved the state
    int systemSlot_ = -1;
    mutable bool reportedNoController_ = false;
};

}  // namespace sf
