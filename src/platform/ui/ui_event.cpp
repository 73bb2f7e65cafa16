/*
 * Checks, loads and runs the wired calls of a widget event. CheckMethod decides whether a call can
 * work: code adding a call and the JSON loader both refuse one that fails it. Invoking looks the
 * method up by name again each time, because the target or its components may have changed since
 * the call was added. A call that no longer fits is logged and the ones after it still run.
 */
#include "platform/ui/ui_event.h"

#include <fmt/format.h>

#include "platform/core/log.h"

namespace sf {

// Reports the first problem met: no target, then arguments the found method does not take, then a
// name nobody lists. An empty string means the call can be made.
std::string UIEventBase::CheckMethod(const Object* target, const std::string& method,
                                     std::span<const Arg> args) {
    if (!target) return fmt::format("the target of '{}' is missing", method);
    if (const MethodInfo* m = FindMethodOn(*target, method)) {
        auto err = m->Check(args);
        return err.empty() ? err : fmt::format("'{}': {}", target->name(), err);
    }
    std::string classes;
    for (const auto& c : target->components())
        classes += (classes.empty() ? "" : ", ") + c->GetClass().name;
    return fmt::format("'{}' has no method '{}' (its components: {})", target->name(), method,
                       classes.empty() ? "none" : classes);
}

bool UIEventBase::AddPersistentCall(Object* target, std::string method, ArgList args) {
    if (auto err = CheckMethod(target, method, args); !err.empty()) {
        Log::Error(fmt::format("{}: {}", Describe(), err));
        return false;
    }
    persistent_.push_back({target, std::move(method), std::move(args)});
    return true;
}

// Only the pointer `eventName` is kept, so its text must outlive the event, as a string literal
// does.
void UIEventBase::SetOwner(Object* owner, const char* eventName) {
    owner_ = owner;
    eventName_ = eventName;
}

std::string UIEventBase::Describe() const {
    const Object* o = owner_.get();
    return o ? fmt::format("'{}' {}", o->name(), eventName_) : std::string(eventName_);
}

void UIEventBase::InvokePersistent() const {
    const auto calls = persistent_;  // a handler may rewire this event
    for (const PersistentCall& p : calls) {
        Object* target = p.target.get();
        if (!target) {
            Log::Error(fmt::format("{}: the target of '{}' is gone", Describe(), p.method));
            continue;
        }
        Component* c = nullptr;
        // The lookup also hands back the component that lists the method, which invoke needs as
        // its receiver.
        const MethodInfo* m = FindMethodOn(*target, p.method, &c);
        // invoke gets a bare pointer without a count, so the arguments must pass Check first.
        // CheckMethod then runs only to word the error.
        if (!m || !m->Check(p.args).empty())
            Log::Error(fmt::format("{}: {}", Describe(), CheckMethod(target, p.method, p.args)));
        else
            m->invoke(*c, p.args.data());
    }
}

namespace detail {

std::string PersistentCallsFromJson(const nlohmann::json& j, std::vector<PersistentCall>& out,
                                    FieldContext& ctx) {
    if (j.is_null()) {
        out.clear();
        return {};
    }
    if (!j.is_array())
        return "expected an array of {\"target\": {\"ref\": path}, \"method\": name, "
               "\"args\": [...]}";
    // Calls gather in a local list, so an error in a later one, say call 2, leaves `out` as it
    // was.
    std::vector<PersistentCall> calls;
    for (size_t i = 0; i < j.size(); ++i) {
        const auto& item = j[i];
        const auto where = fmt::format("call {}: ", i);
        if (!item.is_object() || !item.contains("target") || !item.contains("method") ||
            !item["method"].is_string())
            return where + "expected {\"target\": {\"ref\": path}, \"method\": name}";
        for (auto it = item.begin(); it != item.end(); ++it)
            if (it.key() != "target" && it.key() != "method" && it.key() != "args")
                return where + "unknown key '" + it.key() + "'";
        std::string err;
        Object* target = ResolveRefJson(item["target"], ctx, err);
        if (!err.empty()) return where + err;
        const std::string method = item["method"].get<std::string>();
        // The parameter types come from the method the call will reach.
        ArgList args;
        // A null target leaves `args` empty here and is reported by CheckMethod below.
        if (const MethodInfo* m = target ? FindMethodOn(*target, method) : nullptr) {
            if (auto bad = ArgsFromJson(*m, item.value("args", nlohmann::json()), ctx, args);
                !bad.empty())
                return where + bad;
        }
        if (auto bad = UIEventBase::CheckMethod(target, method, args); !bad.empty())
            return where + bad;
        calls.push_back({target, method, std::move(args)});
    }
    out = std::move(calls);
    return {};
}

}  // namespace detail
}  // namespace sf
