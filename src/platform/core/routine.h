#pragma once
// Waiting routines: C++20 coroutines owned by a component. Inside one:
//     co_await Wait(0.7f);        // scaled game time; a paused game keeps it waiting
//     co_await WaitRealtime(1);   // unscaled time
//     co_await NextFrame();
//     co_await WaitUntil([&] { return done; });
//     co_await OtherRoutine();    // runs it to its end first
// A routine stops when its owner's object is deactivated or destroyed.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace sf {

using RoutineId = uint64_t;
struct RoutineTask;

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        RoutineTask* task = nullptr;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (auto c = h.promise().continuation) return c;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    ~Routine();

    bool done() const { return !h_ || h_.done(); }
    Handle handle() const { return h_; }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a routine runs it inside the awaiting one's task.
    bool await_ready() const noexcept { return done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

// Scheduling of suspended routines; the world services it once per frame (after delayed calls).
class RoutineScheduler {
  public:
    enum class Clock { Scaled, Unscaled };
    static void SuspendFor(RoutineTask* task, std::coroutine_handle<> leaf, Clock clock,
                           double seconds);
    static void SuspendUntil(RoutineTask* task, std::coroutine_handle<> leaf,
                             std::function<bool()> pred);
    static void SuspendFrame(RoutineTask* task, std::coroutine_handle<> leaf);
    static void Service();
    static size_t PendingCount();
    static void Clear();

    static RoutineId Start(class Component& owner, Routine routine);
    static void Stop(RoutineId id);
    static void StopOwnedBy(const class Component* owner);
    static bool IsRunning(RoutineId id);
};

namespace detail {
template <class Self>
struct TaskAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        static_cast<Self*>(this)->Schedule(h.promise().task, h);
    }
};
}  // namespace detail

struct Wait : detail::TaskAwaiter<Wait> {
    explicit Wait(float s) : seconds(s) {}
    float seconds;
    void Schedule(RoutineTask* t, std::coroutine_handle<> h) {
        RoutineScheduler::SuspendFor(t, h, RoutineScheduler::Clock::Scaled, seconds);
    }
};

struct WaitRealtime : detail::TaskAwaiter<WaitRealtime> {
    explicit WaitRealtime(float s) : seconds(s) {}
    float seconds;
    void Schedule(RoutineTask* t, std::coroutine_handle<> h) {
        RoutineScheduler::SuspendFor(t, h, RoutineScheduler::Clock::Unscaled, seconds);
    }
};

struct NextFrame : detail::TaskAwaiter<NextFrame> {
    void Schedule(RoutineTask* t, std::coroutine_handle<> h) {
        RoutineScheduler::SuspendFrame(t, h);
    }
};

struct WaitUntil : detail::TaskAwaiter<WaitUntil> {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    void Schedule(RoutineTask* t, std::coroutine_handle<> h) {
        RoutineScheduler::SuspendUntil(t, h, std::move(pred));
    }
};

}  // namespace sf
