#pragma once
// Animator controllers: state machines written as data. A controller sits inline in a template
//
//   {"type": "Animator", "controller": {
//       "defaultState": "Idle",
//       "parameters": [{"name": "Attacking", "default": false}],
//       "states": [{"name": "Idle", "length": 1.0, "loop": true},
//                  {"name": "Attacking", "length": 0.8, "loop": true, "speed": 1.5,
//                   "events": [{"time": 0.5, "method": "OnSwordAttackSound"},
//                              {"time": 0.9, "method": "PlayStep", "args": ["left", 0.5]}]}],
//       "transitions": [
//           {"from": "*", "to": "Attacking", "conditions": [{"param": "Attacking"}]},
//           {"from": "Attacking", "to": "Idle", "hasExitTime": true, "exitTime": 1.0,
//            "conditions": [{"param": "Attacking", "value": false}]}]}}
//
// or in a shared file named by "controllerPath": "Animators/Knight" (assets/Animators/Knight.json
// holds the same object), loaded once and shared by every template that names it.
// Defaults: length 1 s, loop false, speed 1, parameter default false, condition value true,
// hasExitTime false, exitTime 1; an empty "defaultState" means the first state; "from": "*" is
// any state. A mistake (an unknown name, a bad number) refuses the template with one line
// saying what and where. Loading resolves every name to an index, so nothing compares names
// while animators run.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_traits.h"

namespace sf {

// ---- The JSON shape -----------------------------------------------------------------------

struct AnimationEventDef {
    float time = 0.0f;   // normalised, 0..1
    std::string method;  // called on the first component of the object that lists it
    ArgList args;        // by JSON shape: 3 is an int, 3.0 a float, "left" a text
    template <class R>
    void Describe(R& r) {
        r("time", time);
        r("method", method);
        r("args", args);
    }
};

struct AnimatorStateDef {
    std::string name;
    float length = 1.0f;  // clip seconds
    bool loop = false;
    float speed = 1.0f;
    std::vector<AnimationEventDef> events;
    template <class R>
    void Describe(R& r) {
        r("name", name);
        r("length", length);
        r("loop", loop);
        r("speed", speed);
        r("events", events);
    }
};

struct AnimatorParameterDef {
    std::string name;
    bool defaultValue = false;
    template <class R>
    void Describe(R& r) {
        r("name", name);
        r("default", defaultValue);
    }
};

struct AnimatorConditionDef {
    std::string param;
    bool value = true;
    template <class R>
    void Describe(R& r) {
        r("param", param);
        r("value", value);
    }
};

struct AnimatorTransitionDef {
    std::string from;  // a state, or "*" for any state
    std::string to;
    std::vector<AnimatorConditionDef> conditions;  // all must hold
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    template <class R>
    void Describe(R& r) {
        r("from", from);
        r("to", to);
        r("conditions", conditions);
        r("hasExitTime", hasExitTime);
        r("exitTime", exitTime);
    }
};

struct AnimatorControllerDef {
    std::vector<AnimatorStateDef> states;
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorTransitionDef> transitions;
    std::string defaultState;
    template <class R>
    void Describe(R& r) {
        r("states", states);
        r("parameters", parameters);
        r("transitions", transitions);
        r("defaultState", defaultState);
    }
};

// ---- The compiled, shared form --------------------------------------------------------------

// Names interned for the process lifetime, so a view of one never dangles.
std::string_view InternAnimatorName(std::string_view name);

class AnimatorController;
using AnimatorControllerPtr = std::shared_ptr<const AnimatorController>;

class AnimatorController {
  public:
    static constexpr int kMaxParameters = 64;  // bool parameters live in one 64-bit word
    static constexpr const char* kAnyState = "*";

    struct Event {
        float time;
        std::string_view method;  // interned
        ArgList args;
    };
    struct Transition {
        int to;
        uint64_t mask;      // parameters the conditions look at
        uint64_t expected;  // their required values
        bool hasExitTime;
        float exitTime;
    };
    struct State {
        std::string_view name;  // interned
        double length;          // the file's float, widened once for the animators' clocks
        double speed;
        bool loop;
        bool timedExits;  // a transition out of it (its own or an any-state one) has an exit time
        uint32_t firstEvent, eventCount;  // events sorted by time
        uint32_t firstTransition, transitionCount;
    };
    struct Parameter {
        std::string_view name;  // interned
        bool defaultValue;
        uint64_t bit;  // its bit in an animator's parameter word
    };

    // Checks and compiles a definition; on failure returns null and sets err.
    static AnimatorControllerPtr Build(const AnimatorControllerDef& def, std::string& err);
    // Parses and compiles a JSON definition.
    static AnimatorControllerPtr FromJson(const nlohmann::json& j, std::string& err);
    // A shared controller file by resource path (assets/<path>.json), cached; err names the file.
    static AnimatorControllerPtr Load(std::string_view path, std::string& err);
    static void ClearCache();

    const std::vector<State>& states() const { return states_; }
    const std::vector<Parameter>& parameters() const { return parameters_; }
    const Event* events(const State& s) const { return events_.data() + s.firstEvent; }
    // Any-state transitions, checked before the state's own.
    const Transition* anyTransitions(uint32_t& count) const {
        count = anyCount_;
        return transitions_.data();
    }
    const Transition* transitions(const State& s) const {
        return transitions_.data() + s.firstTransition;
    }
    int defaultState() const { return defaultState_; }
    uint64_t defaultParameters() const { return defaultBits_; }

    int FindState(std::string_view name) const;      // -1 if absent
    int FindParameter(std::string_view name) const;  // -1 if absent
    // The parameter's bit, 0 if absent. Quickest with an interned name (InternAnimatorName):
    // found by address, in line, since every unit asks twice a frame.
    uint64_t ParameterBit(std::string_view name) const {
        for (const Parameter& p : parameters_)
            if (p.name.data() == name.data() && p.name.size() == name.size()) return p.bit;
        return ParameterBitByText(name);
    }

    // True the first time `key` is passed: keeps repeated misuse to one log line per controller.
    // Bounded, since names can come from the network.
    bool FirstReport(const std::string& key) const {
        return reported_.size() < 256 && reported_.insert(key).second;
    }

  private:
    uint64_t ParameterBitByText(std::string_view name) const;

    std::vector<State> states_;
    std::vector<Event> events_;
    std::vector<Transition> transitions_;
    std::vector<Parameter> parameters_;
    uint32_t anyCount_ = 0;
    int defaultState_ = 0;
    uint64_t defaultBits_ = 0;
    mutable std::set<std::string> reported_;
};

// An inline controller field: a JSON object, compiled when the template loads; copies share it.
template <>
struct FieldTraits<AnimatorControllerPtr> {
    static std::string FromJson(const nlohmann::json& j, AnimatorControllerPtr& v, FieldContext&) {
        std::string err;
        v = AnimatorController::FromJson(j, err);
        return err;
    }
    static void Copy(AnimatorControllerPtr& d, const AnimatorControllerPtr& s, FieldContext&) {
        d = s;
    }
};

// A shared controller field: the resource path of a controller file, loaded with the template.
struct AnimatorControllerPath {
    std::string path;
    AnimatorControllerPtr controller;
};

template <>
struct FieldTraits<AnimatorControllerPath> {
    static std::string FromJson(const nlohmann::json& j, AnimatorControllerPath& v, FieldContext&) {
        if (!j.is_string()) return "expected the resource path of a controller file";
        std::string err;
        v.path = j.get<std::string>();
        v.controller = v.path.empty() ? nullptr : AnimatorController::Load(v.path, err);
        return err;
    }
    static void Copy(AnimatorControllerPath& d, const AnimatorControllerPath& s, FieldContext&) {
        d = s;
    }
};

}  // namespace sf
