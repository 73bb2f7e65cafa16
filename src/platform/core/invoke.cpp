/*
 * Keeps delayed calls in one list and runs those that are due by due time, then by order of
 * scheduling. Cancelling only marks an entry; Service erases marked entries and those whose owner
 * is gone at the end of its pass, so an invoked method may schedule or cancel while the pass runs.
 */
#include "platform/core/invoke.h"

#include <algorithm>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/time.h"

namespace sf {
namespace {

struct DelayedCall {
    Ref<Component> owner;
    const MethodInfo* method;
    double due;
    float repeatRate;  // <= 0: once
    // Unique in the list: it breaks ties between equal due times and finds an entry again after
    // the list has moved.
    uint64_t seq;
    ArgList args;
    bool cancelled = false;
};

std::vector<DelayedCall>& Calls() {
    static std::vector<DelayedCall> calls;
    return calls;
}
uint64_t nextSeq = 1;

}  // namespace

void InvokeScheduler::Schedule(Component& owner, const MethodInfo& method, float delay,
                               float repeat, ArgList args) {
    // A negative delay counts as 0, and even then the call waits for Service to run it.
    Calls().push_back({Ref<Component>(&owner), &method, Time::time + std::max(0.0f, delay), repeat,
                       nextSeq++, std::move(args)});
}

void InvokeScheduler::Cancel(const Component& owner, std::string_view method) {
    for (auto& c : Calls())
        if (c.owner.Is(&owner) && (method.empty() || c.method->name == method)) c.cancelled = true;
}

bool InvokeScheduler::IsScheduled(const Component& owner, std::string_view method) {
    return std::any_of(Calls().begin(), Calls().end(), [&](const DelayedCall& c) {
        return !c.cancelled && c.owner.Is(&owner) && (method.empty() || c.method->name == method);
    });
}

void InvokeScheduler::CancelOwnedBy(const Component* owner) {
    for (auto& c : Calls())
        if (c.owner.Is(owner)) c.cancelled = true;
}

void InvokeScheduler::Service() {
    auto& calls = Calls();
    const uint64_t passStart = nextSeq;
    struct Due {
        double due;
        uint64_t seq;
    };
    // Collected before anything runs, so a method that reschedules itself with no delay waits for
    // the next pass instead of looping here.
    std::vector<Due> due;
    for (auto& c : calls)
        if (!c.cancelled && c.seq < passStart && c.due <= Time::time) due.push_back({c.due, c.seq});
    if (!due.empty()) {
        std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        for (const Due& d : due) {
            // Look the call up again: an earlier call may have cancelled it or grown the list.
            auto it = std::find_if(calls.begin(), calls.end(),
                                   [&](const DelayedCall& c) { return c.seq == d.seq; });
            if (it == calls.end() || it->cancelled) continue;
            Component* target = it->owner.get();
            const MethodInfo* m = it->method;
            // The call may grow the list, so it runs on its own copy of the arguments.
            const ArgList args = it->args;
            if (!target) {
                it->cancelled = true;
                continue;
            }
            // Stepping from the old due time avoids drift. Due at 1.0 with rate 0.5 and serviced
            // at 1.7, the call moves to 1.5 and runs again in the next pass, not twice in this
            // one.
            if (it->repeatRate > 0.0f) {
                // A repeating call keeps its identity but counts as scheduled now.
                it->due += it->repeatRate;
                it->seq = nextSeq++;
            } else {
                it->cancelled = true;
            }
            // The entry is updated before this point because the method may grow the list and
            // leave the iterator dangling.
            m->invoke(*target, args.data());
        }
    }
    calls.erase(std::remove_if(calls.begin(), calls.end(),
                               [](const DelayedCall& c) { return c.cancelled || !c.owner; }),
                calls.end());
}

size_t InvokeScheduler::PendingCount() {
    // Entries whose owner has died stay in the list until Service erases them, so they are left
    // out here.
    return std::count_if(Calls().begin(), Calls().end(),
                         [](const DelayedCall& c) { return !c.cancelled && c.owner; });
}

void InvokeScheduler::Clear() {
    Calls().clear();
}

}  // namespace sf
