/*
 * Turns a controller definition into the flat tables that animators run from. Load reads a file
 * into JSON and hands it to FromJson, which fills a definition and passes it to Build. Build
 * checks states and parameters before it resolves any name, then packs events and transitions into
 * shared arrays that each state addresses by a first index and a count. Failures travel back as
 * text beside a null pointer, and an empty text means success. Names go through one intern table,
 * and controllers loaded from files stay in a cache until it is cleared.
 */
#include "platform/anim/animator_controller.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "platform/core/resources.h"

namespace sf {

// Equal texts return a view of the same address, which is what lets ParameterBit match an interned
// name by pointer and size before it falls back to comparing text.
std::string_view InternAnimatorName(std::string_view name) {
    static std::deque<std::string> storage;  // a deque never moves what it holds
    static std::unordered_map<std::string_view, std::string_view> table;
    if (auto it = table.find(name); it != table.end()) return it->second;
    // The view must be taken from the stored string, not from the argument, whose buffer may die
    // with the caller. The table's key points there too.
    std::string_view kept = storage.emplace_back(name);
    table.emplace(kept, kept);
    return kept;
}

namespace {

std::string NameList(const std::vector<AnimatorStateDef>& states) {
    std::string out;
    for (auto& s : states) out += (out.empty() ? "" : ", ") + s.name;
    return out;
}

// Returns the first problem found, or an empty string. Unique names matter because IndexOfState
// stops at the first match, so a second state of that name could never be reached by a transition.
std::string CheckStates(const AnimatorControllerDef& def) {
    if (def.states.empty()) return "a controller needs at least one state";
    for (size_t i = 0; i < def.states.size(); ++i) {
        const AnimatorStateDef& s = def.states[i];
        const std::string where = fmt::format("state {} ('{}')", i, s.name);
        if (s.name.empty()) return fmt::format("state {} has no name", i);
        for (size_t k = 0; k < i; ++k)
            if (def.states[k].name == s.name)
                return fmt::format("two states are named '{}'", s.name);
        // Written as a negated comparison so that NaN fails too. Animator::Advance divides by the
        // length, so zero must not get through.
        if (!(s.length > 0.0f) || !std::isfinite(s.length))
            return where + ": length must be a positive number of seconds";
        if (!(s.speed >= 0.0f) || !std::isfinite(s.speed))
            return where + ": speed must be zero or more";
        for (size_t e = 0; e < s.events.size(); ++e) {
            // The negation again refuses NaN, which would also break the ordering that the later
            // sort by time needs.
            if (!(s.events[e].time >= 0.0f && s.events[e].time <= 1.0f))
                return fmt::format("{}: event {} time must lie in 0..1", where, e);
            if (s.events[e].method.empty())
                return fmt::format("{}: event {} names no method", where, e);
        }
    }
    return {};
}

std::string CheckParameters(const AnimatorControllerDef& def) {
    // Each parameter takes one bit of a 64-bit word, so the last valid index is 63. Shifting by 64
    // or more would be undefined, and Build shifts by the index without checking again.
    if (def.parameters.size() > AnimatorController::kMaxParameters)
        return fmt::format("at most {} parameters", AnimatorController::kMaxParameters);
    for (size_t i = 0; i < def.parameters.size(); ++i) {
        if (def.parameters[i].name.empty()) return fmt::format("parameter {} has no name", i);
        for (size_t k = 0; k < i; ++k)
            if (def.parameters[k].name == def.parameters[i].name)
                return fmt::format("two parameters are named '{}'", def.parameters[i].name);
    }
    return {};
}

int IndexOfState(const AnimatorControllerDef& def, std::string_view name) {
    for (size_t i = 0; i < def.states.size(); ++i)
        if (def.states[i].name == name) return static_cast<int>(i);
    return -1;
}

int IndexOfParameter(const AnimatorControllerDef& def, std::string_view name) {
    for (size_t i = 0; i < def.parameters.size(); ++i)
        if (def.parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Resolves one transition's names; `from` is -1 for any state.
std::string CompileTransition(const AnimatorControllerDef& def, size_t index, int& from,
                              AnimatorController::Transition& out) {
    const AnimatorTransitionDef& t = def.transitions[index];
    const std::string where = fmt::format("transition {} ({} -> {})", index, t.from, t.to);
    if (t.from.empty()) return where + ": \"from\" must name a state, or be \"*\" for any state";
    // Here -1 means both "any state" and "not found", so the next check looks at the text again to
    // tell them apart.
    from = t.from == AnimatorController::kAnyState ? -1 : IndexOfState(def, t.from);
    if (from < 0 && t.from != AnimatorController::kAnyState)
        return fmt::format("{}: no state '{}' (states: {})", where, t.from, NameList(def.states));
    out.to = IndexOfState(def, t.to);
    if (out.to < 0)
        return fmt::format("{}: no state '{}' (states: {})", where, t.to, NameList(def.states));
    // Conditions fold into two words, so a test needs only one masked compare. Requiring parameter
    // 0 true and parameter 2 false gives mask 0b101 and expected 0b001; parameter 1 is then
    // ignored.
    out.mask = out.expected = 0;
    for (const auto& c : t.conditions) {
        const int p = IndexOfParameter(def, c.param);
        if (p < 0) return fmt::format("{}: no parameter '{}'", where, c.param);
        out.mask |= uint64_t{1} << p;
        if (c.value) out.expected |= uint64_t{1} << p;
    }
    // With neither conditions nor an exit time the mask stays 0, and a transition would have
    // nothing to wait for.
    if (!t.hasExitTime && t.conditions.empty()) return where + ": needs conditions or an exit time";
    if (t.hasExitTime && !(t.exitTime >= 0.0f && std::isfinite(t.exitTime)))
        return where + ": exitTime must be zero or more";
    out.hasExitTime = t.hasExitTime;
    out.exitTime = t.exitTime;
    return {};
}

}  // namespace

AnimatorControllerPtr AnimatorController::Build(const AnimatorControllerDef& def,
                                                std::string& err) {
    // States come first: a non-empty list is what makes index 0 a valid default below.
    err = CheckStates(def);
    if (err.empty()) err = CheckParameters(def);
    if (!err.empty()) return nullptr;

    auto c = std::make_shared<AnimatorController>();
    c->defaultState_ = def.defaultState.empty() ? 0 : IndexOfState(def, def.defaultState);
    if (c->defaultState_ < 0) {
        err = fmt::format("defaultState: no state '{}' (states: {})", def.defaultState,
                          NameList(def.states));
        return nullptr;
    }
    for (size_t i = 0; i < def.parameters.size(); ++i) {
        const uint64_t bit = uint64_t{1} << i;
        // The bit follows file order: the third parameter has index 2 and bit 4. The same bit is
        // set in defaultBits_ when its default is true, so an animator can take all defaults as
        // one word.
        c->parameters_.push_back(
            {InternAnimatorName(def.parameters[i].name), def.parameters[i].defaultValue, bit});
        if (def.parameters[i].defaultValue) c->defaultBits_ |= bit;
    }

    // Transitions grouped by source: any-state ones first, then each state's in its order.
    std::vector<std::vector<Transition>> bySource(def.states.size() + 1);
    for (size_t i = 0; i < def.transitions.size(); ++i) {
        int from = -1;
        Transition t{};
        err = CompileTransition(def, i, from, t);
        if (!err.empty()) return nullptr;
        // Bucket 0 holds the any-state transitions (from is -1) and bucket i + 1 those of state i,
        // so state 2 lands in bucket 3. Appending keeps file order within a bucket, which decides
        // which transition wins.
        bySource[from + 1].push_back(t);
    }
    c->transitions_ = bySource[0];
    c->anyCount_ = static_cast<uint32_t>(bySource[0].size());
    auto timed = [](const std::vector<Transition>& ts) {
        return std::any_of(ts.begin(), ts.end(), [](const Transition& t) { return t.hasExitTime; });
    };

    for (size_t i = 0; i < def.states.size(); ++i) {
        const AnimatorStateDef& s = def.states[i];
        // The offsets are the array sizes before this state's entries are appended, so the state
        // must be built first. If the first state has two events, the second state's firstEvent is
        // 2. Any-state transitions count towards timedExits for every state, since each state
        // checks them as well.
        State st{InternAnimatorName(s.name),
                 s.length,
                 s.speed,
                 s.loop,
                 timed(bySource[0]) || timed(bySource[i + 1]),
                 static_cast<uint32_t>(c->events_.size()),
                 static_cast<uint32_t>(s.events.size()),
                 static_cast<uint32_t>(c->transitions_.size()),
                 static_cast<uint32_t>(bySource[i + 1].size())};
        for (auto& e : s.events)
            c->events_.push_back({e.time, InternAnimatorName(e.method), e.args});
        // Sorts only the tail just appended, leaving earlier states' ranges alone. Being stable,
        // it keeps events with equal times in file order.
        std::stable_sort(c->events_.begin() + st.firstEvent, c->events_.end(),
                         [](const Event& a, const Event& b) { return a.time < b.time; });
        c->transitions_.insert(c->transitions_.end(), bySource[i + 1].begin(),
                               bySource[i + 1].end());
        c->states_.push_back(st);
    }
    return c;
}

AnimatorControllerPtr AnimatorController::FromJson(const nlohmann::json& j, std::string& err) {
    AnimatorControllerDef def;
    FieldContext none;
    err = FieldTraits<AnimatorControllerDef>::FromJson(j, def, none);
    return err.empty() ? Build(def, err) : nullptr;
}

namespace {
std::unordered_map<std::string, AnimatorControllerPtr>& Cache() {
    static std::unordered_map<std::string, AnimatorControllerPtr> cache;
    return cache;
}
}  // namespace

// The cache is keyed by the path as passed, and a hit returns without touching err or the disk.
// Failures are not stored, so a later call reads the file again.
AnimatorControllerPtr AnimatorController::Load(std::string_view path, std::string& err) {
    const std::string key(path);
    if (auto it = Cache().find(key); it != Cache().end()) return it->second;
    const std::string file = Resources::FilePath(path);
    std::ifstream in(file);
    if (!in) {
        err = fmt::format("animator controller {}: no such file", file);
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::exception& e) {
        // Also a number beyond a double's range, which the parser reports as out of range.
        err = fmt::format("animator controller {}: malformed JSON: {}", file, e.what());
        return nullptr;
    }
    AnimatorControllerPtr c = FromJson(j, err);
    if (!c) {
        // The new text is formatted in full before it replaces err, so err can be its own
        // argument.
        err = fmt::format("animator controller {}: {}", file, err);
        return nullptr;
    }
    Cache()[key] = c;
    return c;
}

void AnimatorController::ClearCache() {
    // Drops only the cache's references. A controller still held through another shared pointer
    // lives on, and the next Load of its path builds a separate one.
    Cache().clear();
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

// The slow path of ParameterBit, for names whose address is not the interned one. Real bits are
// never 0, so 0 can stand for absent.
uint64_t AnimatorController::ParameterBitByText(std::string_view name) const {
    const int i = FindParameter(name);
    return i < 0 ? 0 : parameters_[static_cast<size_t>(i)].bit;
}

}  // namespace sf
