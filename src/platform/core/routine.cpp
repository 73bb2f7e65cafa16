/*
 * Runs coroutines as tasks that advance a piece at a time. Start wraps a routine in a task and
 * runs it to its first wait, which reaches one of the Suspend calls and is stored as a waiter
 * holding the innermost suspended frame. Service resumes the waiters that are due, and Resume
 * drops a task once it has ended or been stopped. Tasks and waiters share one static state, and
 * waiters point into tasks, so Forget removes both together.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace sf {

// One started routine: its owner and the outermost coroutine frame. Nested routines it awaits
// live inside that frame, so destroying the root tears the whole chain down.
struct RoutineTask {
    RoutineId id;
    Ref<Component> owner;
    Routine root;
    bool running = false;
    bool stopRequested = false;
};

namespace {

enum class WaitKind { Time, Frame, Until };

struct Waiter {
    RoutineTask* task;
    RoutineId id;
    std::coroutine_handle<> leaf;
    WaitKind kind;
    RoutineScheduler::Clock clock;
    double due;
    int64_t frame;
    std::function<bool()> pred;
};

struct SchedulerState {
    std::vector<std::unique_ptr<RoutineTask>> tasks;
    std::vector<Waiter> waiters;
    RoutineId nextId = 1;
};

SchedulerState& S() {
    static SchedulerState s;
    return s;
}

// Waiters go with the task because they hold a raw pointer to it and a handle into its frames.
void Forget(RoutineTask* t) {
    auto& s = S();
    s.waiters.erase(std::remove_if(s.waiters.begin(), s.waiters.end(),
                                   [t](const Waiter& w) { return w.task == t; }),
                    s.waiters.end());
    auto it = std::find_if(s.tasks.begin(), s.tasks.end(),
                           [t](const std::unique_ptr<RoutineTask>& p) { return p.get() == t; });
    if (it != s.tasks.end()) s.tasks.erase(it);  // destroys the coroutine frames
}

// Resumes a leaf of a task and cleans up when the task ended or was stopped meanwhile.
void Resume(RoutineTask* t, std::coroutine_handle<> leaf) {
    // While running is set, Stop only raises stopRequested, so a routine that stops itself does
    // not destroy the frame it is executing in.
    t->running = true;
    leaf.resume();
    t->running = false;
    if (t->stopRequested || t->root.done()) Forget(t);
}

double Now(RoutineScheduler::Clock c) {
    return c == RoutineScheduler::Clock::Scaled ? Time::time : Time::unscaledTime;
}

}  // namespace

// Returning normally from here sends the coroutine to its final suspend, so a nested routine that
// throws hands control back to the one awaiting it, which carries on.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Error(std::string("routine stopped by an exception: ") + e.what());
    } catch (...) {
        Log::Error("routine stopped by an exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// The nested routine inherits the parent's task so that its own waits are filed under that task;
// returning its handle starts it at once, and its final suspend jumps back to continuation.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    h_.promise().continuation = parent;
    h_.promise().task = parent.promise().task;
    return h_;
}

RoutineId RoutineScheduler::Start(Component& owner, Routine routine) {
    if (routine.done()) return 0;
    auto& s = S();
    auto task = std::make_unique<RoutineTask>();
    task->id = s.nextId++;
    task->owner = Ref<Component>(&owner);
    task->root = std::move(routine);
    task->root.handle().promise().task = task.get();
    RoutineTask* t = task.get();
    s.tasks.push_back(std::move(task));
    // Copied first, since Resume frees the task when the routine finishes without waiting; the
    // caller then gets an id for which IsRunning is false.
    const RoutineId id = t->id;
    Resume(t, t->root.handle());
    return id;
}

void RoutineScheduler::Stop(RoutineId id) {
    auto& s = S();
    auto it = std::find_if(s.tasks.begin(), s.tasks.end(),
                           [id](const std::unique_ptr<RoutineTask>& p) { return p->id == id; });
    if (it == s.tasks.end()) return;
    if ((*it)->running)
        (*it)->stopRequested = true;  // it is on the stack now; torn down when it yields
    else
        Forget(it->get());
}

void RoutineScheduler::StopOwnedBy(const Component* owner) {
    auto& s = S();
    // Ids are gathered first because Stop can erase from tasks, which would break the loop over
    // it.
    std::vector<RoutineId> ids;
    for (auto& t : s.tasks)
        if (t->owner.Is(owner) || !t->owner) ids.push_back(t->id);
    for (RoutineId id : ids) Stop(id);
}

bool RoutineScheduler::IsRunning(RoutineId id) {
    auto& s = S();
    return std::any_of(s.tasks.begin(), s.tasks.end(), [id](const std::unique_ptr<RoutineTask>& p) {
        return p->id == id && !p->stopRequested;
    });
}

void RoutineScheduler::SuspendFor(RoutineTask* task, std::coroutine_handle<> leaf, Clock clock,
                                  double seconds) {
    if (!task) {
        Log::Error("a routine waited without being started by StartCoroutine");
        return;
    }
    // Wait(2) at scaled time 5 is due at 7 and resumes in the first Service that sees a time of 7
    // or more.
    S().waiters.push_back(
        {task, task->id, leaf, WaitKind::Time, clock, Now(clock) + seconds, Time::frameCount, {}});
}

void RoutineScheduler::SuspendUntil(RoutineTask* task, std::coroutine_handle<> leaf,
                                    std::function<bool()> pred) {
    if (!task) return;
    S().waiters.push_back({task, task->id, leaf, WaitKind::Until, Clock::Scaled, 0,
                           Time::frameCount, std::move(pred)});
}

void RoutineScheduler::SuspendFrame(RoutineTask* task, std::coroutine_handle<> leaf) {
    if (!task) return;
    S().waiters.push_back(
        {task, task->id, leaf, WaitKind::Frame, Clock::Scaled, 0, Time::frameCount, {}});
}

void RoutineScheduler::Service() {
    auto& s = S();
    // Collect first, then run; whatever is scheduled during the pass waits for the next frame.
    // The waiters not due close up in place, in their order.
    std::vector<Waiter> ready;
    const size_t n = s.waiters.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        Waiter& w = s.waiters[i];
        bool due = false;
        // Frame and predicate waits need a later frame: one filed in frame 10 is first looked at
        // in frame 11. A timed wait goes by its clock alone.
        if (w.frame < Time::frameCount || w.kind == WaitKind::Time) {
            switch (w.kind) {
                case WaitKind::Time:
                    due = w.due <= Now(w.clock);
                    break;
                case WaitKind::Frame:
                    due = true;
                    break;
                case WaitKind::Until:
                    due = w.pred();
                    break;
            }
        }
        // Read again by place: a predicate may have started a routine, and moved the list.
        if (due) {
            ready.push_back(std::move(s.waiters[i]));
            continue;
        }
        if (kept != i) s.waiters[kept] = std::move(s.waiters[i]);
        ++kept;
    }
    // With A, B, C, D waiting and only B due, C and D move down, kept is 3 and index 3 is erased.
    // Waiters added by a predicate sit from n on and survive.
    s.waiters.erase(s.waiters.begin() + static_cast<std::ptrdiff_t>(kept),
                    s.waiters.begin() + static_cast<std::ptrdiff_t>(n));
    for (auto& w : ready) {
        RoutineTask* t = w.task;
        const RoutineId id = w.id;
        // A routine resumed earlier in this pass may have stopped this one. The id is compared
        // too, as a new task can be allocated at a freed task's address.
        bool alive = std::any_of(
            s.tasks.begin(), s.tasks.end(),
            [t, id](const std::unique_ptr<RoutineTask>& p) { return p.get() == t && p->id == id; });
        if (!alive || t->stopRequested) continue;
        if (!t->owner) {
            Forget(t);
            continue;
        }
        Resume(t, w.leaf);
    }
}

size_t RoutineScheduler::PendingCount() {
    return S().tasks.size();
}

void RoutineScheduler::Clear() {
    S().waiters.clear();
    S().tasks.clear();
}

}  // namespace sf
