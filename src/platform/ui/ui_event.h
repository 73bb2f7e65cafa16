#pragma once
// The listeners of a widget event (a button's onClick, a slider's onValueChanged).
//
// Two kinds of call, run in this order by Invoke:
//  - wired calls from templates, a method of the class table called by name on the first
//    component of the target object that lists it, with the arguments the template gives:
//        "onClick": [{"target": {"ref": "Controller"}, "method": "OnBattlePlay"}]
//        "onPointerDown": [{"target": {"ref": "Mobile"}, "method": "moveCameraButtonDown",
//                           "args": ["right"]}]
//    The widget's own event arguments are not passed; a handler reads the widget's state
//    itself. A name no component of the target lists, or arguments that do not fit the
//    method's parameters, fail the template load at once, naming the method.
//  - listeners added in code with AddListener, which do receive the event's arguments.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/field_traits.h"

namespace sf {

struct PersistentCall {
    Ref<Object> target;
    std::string method;
    ArgList args;
};

class UIEventBase {
  public:
    using ListenerId = uint64_t;

    // Adds a wired call; false (with a log line) when no component of the target lists it.
    bool AddPersistentCall(Object* target, std::string method, ArgList args = {});
    const std::vector<PersistentCall>& persistentCalls() const { return persistent_; }
    // Names the widget in log lines ("Button 'Play' onClick").
    void SetOwner(Object* owner, const char* eventName);

    // Empty when some component of `target` lists `method` and `args` fit it, else what is
    // wrong.
    static std::string CheckMethod(const Object* target, const std::string& method,
                                   std::span<const Arg> args = {});

  protected:
    void InvokePersistent() const;
    std::string Describe() const;

    std::vector<PersistentCall> persistent_;
    Ref<Object> owner_;
    const char* eventName_ = "event";
    ListenerId nextId_ = 1;

    template <class T, class E>
    friend struct FieldTraits;
};

template <class... Args>
class UIEvent : public UIEventBase {
  public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener f) {
        listeners_.push_back({nextId_, std::move(f)});
        return nextId_++;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
    }
    // Every call, the template's wired ones too: a locked button stays silent for good.
    void RemoveAllListeners() {
        listeners_.clear();
        persistent_.clear();
    }
    size_t listenerCount() const { return listeners_.size(); }

    // A listener may add or remove listeners; the change applies from the next Invoke.
    void Invoke(Args... args) const {
        InvokePersistent();
        const auto calls = listeners_;
        for (const Entry& e : calls) e.f(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        Listener f;
    };
    std::vector<Entry> listeners_;
};

namespace detail {
std::string PersistentCallsFromJson(const nlohmann::json& j, std::vector<PersistentCall>& out,
                                    FieldContext& ctx);
}

// Copies keep the wired calls (targets inside the copied tree point into the copy) but not
// the code listeners, which belong to whoever added them.
template <class... Args>
struct FieldTraits<UIEvent<Args...>> {
    static std::string FromJson(const nlohmann::json& j, UIEvent<Args...>& e, FieldContext& c) {
        return detail::PersistentCallsFromJson(j, e.persistent_, c);
    }
    static void Copy(UIEvent<Args...>& d, const UIEvent<Args...>& s, FieldContext& c) {
        d.persistent_.clear();
        for (const PersistentCall& p : s.persistent_) {
            d.persistent_.push_back({c.MapObject(p.target.get()), p.method, p.args});
            MapArgs(d.persistent_.back().args, c);
        }
    }
};

}  // namespace sf
