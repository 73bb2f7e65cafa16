// Waiting routines: what they wait on, awaiting each other, and stopping with their owner.
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Runs coroutines on a component and checks when they resume, how one waits for another, and what
// ends them. The routines write "text@frame" entries into the shared steps list through Note,
// while FrameGuard objects inside their frames keep framesAlive equal to the number of guarded
// frames that still exist. A test starts routines on a Host, advances the clock with Step or
// StepSeconds, and compares both records. SetUp resets the two globals, so a test begins with an
// empty list and a zero count.
std::vector<std::string> steps;
int framesAlive = 0;  // routine frames not yet torn down

void Note(const std::string& s) {
    // The frame number is part of the entry, so comparing steps checks order and timing together:
    // "woke" noted in frame 6 becomes "woke@6".
    steps.push_back(s + "@" + std::to_string(Time::frameCount));
}

// Lives in a routine's frame: its destructor shows that the frame was freed.
struct FrameGuard {
    FrameGuard() { ++framesAlive; }
    ~FrameGuard() { --framesAlive; }
    // A copy would run the counting destructor without the counting constructor, and framesAlive
    // would drop below the real number.
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;
};

class Host : public Component {
    SF_COMPONENT(Host)
  public:
    // Hook that a test fills in to run code inside Update. It starts empty, hence the check before
    // the call.
    std::function<void(Host&)> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate(*this);
    }
};

// The name is taken by value, so the coroutine frame owns a copy. A reference to the caller's
// temporary would dangle once the routine suspends.
Routine WaitThenNote(float seconds, std::string name) {
    co_await Wait(seconds);
    Note(name);
}

// The loop has no exit, so this frame goes away only when something stops the routine. That makes
// framesAlive a direct measure of teardown.
Routine Ticking(std::string name, float period) {
    FrameGuard guard;
    for (;;) {
        co_await Wait(period);
        Note(name);
    }
}

Routine EveryFrame(int times) {
    for (int i = 0; i < times; ++i) {
        Note("frame");
        co_await NextFrame();
    }
    Note("done");
}

Routine Inner(float seconds) {
    FrameGuard guard;
    Note("inner.begin");
    // Zero skips the await altogether, so the routine then runs from begin to end without
    // suspending.
    if (seconds > 0) co_await Wait(seconds);
    Note("inner.end");
}

Routine Outer(float innerSeconds) {
    FrameGuard guard;
    Note("outer.begin");
    co_await Inner(innerSeconds);
    Note("outer.middle");
    co_await Inner(0.0f);  // finishes without waiting: the outer one goes straight on
    Note("outer.end");
}

class RoutineTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        steps.clear();
        framesAlive = 0;
        host = Object::Create("host")->AddComponent<Host>();
    }
    // Raw pointer to the component that SetUp adds. A test that resets the world and still wants a
    // host has to assign a new one.
    Host* host = nullptr;
};

TEST_F(RoutineTest, WaitResumesInTheFirstFrameItsScaledTimeHasPassed) {
    struct Case {
        float seconds, timeScale;
        int frame;
    };
    // The frames follow from steps of 1/60 s. Half a second at scale 0.5 gains 1/120 s a frame and
    // needs 60 frames; 0.25 s at scale 2 needs 7.5, so it wakes in frame 8. A zero wait still
    // resumes in frame 1, not at once.
    const Case cases[] = {
        {0.0f, 1.0f, 1}, {0.1f, 1.0f, 6}, {0.5f, 1.0f, 30}, {0.5f, 0.5f, 60}, {0.25f, 2.0f, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Wait(" << c.seconds << ") at scale " << c.timeScale);
        // The expected entries hold absolute frame numbers, so each case relies on the reset to
        // restart the frame count too.
        World::Reset();
        steps.clear();
        Time::timeScale = c.timeScale;
        host = Object::Create("host")->AddComponent<Host>();
        host->StartCoroutine(WaitThenNote(c.seconds, "woke"));
        // Stops one frame short to show that the routine is not early. The 30 frames after that
        // would expose a late or a second wake-up.
        Step(c.frame - 1);
        EXPECT_TRUE(steps.empty());
        Step(30);
        EXPECT_EQ(steps, std::vector<std::string>{"woke@" + std::to_string(c.frame)});
    }
}

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndNextFrameResumesOncePerFrame) {
    Step(2);
    host->onUpdate = [](Host& h) {
        // Started inside Update of frame 3, the routine runs at once to its first NextFrame and is
        // not resumed again in that same frame.
        if (Time::frameCount == 3) h.StartCoroutine(EveryFrame(3));
    };
    Step(5);
    EXPECT_EQ(steps, (std::vector<std::string>{"frame@3", "frame@4", "frame@5", "done@6"}));
}

TEST_F(RoutineTest, AwaitingARoutineRunsItToItsEndFirst) {
    RoutineId id = host->StartCoroutine(Outer(0.1f));
    EXPECT_NE(id, 0u);
    // One frame is Outer, suspended on its first Inner; the other is that Inner, suspended on its
    // Wait.
    EXPECT_EQ(framesAlive, 2);
    StepSeconds(0.5f);
    // 0.1 s is six frames. Everything from the first inner.end to outer.end falls in frame 6,
    // because the second Inner never suspends and so costs no extra frame.
    EXPECT_EQ(steps, (std::vector<std::string>{"outer.begin@0", "inner.begin@0", "inner.end@6",
                                               "outer.middle@6", "inner.begin@6", "inner.end@6",
                                               "outer.end@6"}));
    EXPECT_EQ(framesAlive, 0);
    EXPECT_FALSE(RoutineScheduler::IsRunning(id));
}

TEST_F(RoutineTest, StoppingAnOuterRoutineTearsDownTheOneItAwaits) {
    RoutineId id = host->StartCoroutine(Outer(1.0f));
    Step();
    EXPECT_EQ(framesAlive, 2);
    host->StopCoroutine(id);
    // There is no Step before this check: both frames must be gone by the time StopCoroutine
    // returns.
    EXPECT_EQ(framesAlive, 0);
    StepSeconds(2.0f);
    EXPECT_EQ(steps, (std::vector<std::string>{"outer.begin@0", "inner.begin@0"}));
}

TEST_F(RoutineTest, RoutineStopsWithItsOwner) {
    struct Case {
        const char* what;
        void (*end)(Host&);
    };
    const Case cases[] = {
        {"object deactivated", [](Host& h) { h.gameObject().SetActive(false); }},
        {"parent deactivated", [](Host& h) { h.gameObject().parent()->SetActive(false); }},
        {"object destroyed", [](Host& h) { Destroy(&h.gameObject()); }},
        {"component destroyed", [](Host& h) { Destroy(&h); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World::Reset();
        steps.clear();
        Object* parent = Object::Create("parent");
        auto* h = Object::Create("child", parent)->AddComponent<Host>();
        // Two of the cases destroy the component, after which h must not be used. The Ref tests
        // false then.
        Ref<Host> ref = h;
        h->StartCoroutine(Ticking("tick", 0.1f));
        StepSeconds(0.2f);
        ASSERT_EQ(steps.size(), 2u);
        c.end(*h);
        // Destroyed objects are freed as the frame runs, so the owner is gone for certain only
        // after this step.
        Step();
        EXPECT_EQ(framesAlive, 0) << "the routine's frame outlived its owner";
        const size_t ticks = steps.size();
        // Switching the owner back on must not revive the routine. No case destroys the parent, so
        // it needs no check, unlike the child below.
        parent->SetActive(true);
        if (ref) ref->gameObject().SetActive(true);
        StepSeconds(0.5f);
        EXPECT_EQ(steps.size(), ticks) << "a stopped routine came back";
    }
}

TEST_F(RoutineTest, StopCoroutineStopsOnlyThatRoutine) {
    RoutineId a = host->StartCoroutine(Ticking("a", 0.1f));
    RoutineId b = host->StartCoroutine(Ticking("b", 0.1f));
    StepSeconds(0.1f);
    host->StopCoroutine(a);
    EXPECT_FALSE(RoutineScheduler::IsRunning(a));
    EXPECT_TRUE(RoutineScheduler::IsRunning(b));
    EXPECT_EQ(framesAlive, 1);
    StepSeconds(0.2f);
    // In 18 frames b ticks at 6, 12 and 18, while a is stopped after its first tick.
    EXPECT_EQ(steps, (std::vector<std::string>{"a@6", "b@6", "b@12", "b@18"}));
    host->StopAllCoroutines();
    EXPECT_EQ(framesAlive, 0);
}

TEST_F(RoutineTest, RoutineMayDeactivateOrDestroyItsOwnObjectMidRun) {
    // These are static functions with parameters, which are copied into the coroutine frame. A
    // capturing lambda would keep its captures in the closure, which can be gone when the routine
    // resumes.
    struct Routines {
        static Routine Deactivates(Host* h) {
            FrameGuard guard;
            co_await Wait(0.1f);
            h->gameObject().SetActive(false);
            Note("after SetActive");  // the rest of this step still runs
            co_await Wait(0.1f);
            Note("resumed");
        }
        static Routine Destroys(Host* h) {
            FrameGuard guard;
            co_await NextFrame();
            Destroy(&h->gameObject());
            co_await NextFrame();
            Note("resumed");
        }
        static Routine StopsItself(Host* h, RoutineId* self) {
            FrameGuard guard;
            co_await NextFrame();
            // The id is known only once StartCoroutine has returned, so it comes in through a
            // pointer and is read after the first NextFrame, when the caller has stored it.
            h->StopCoroutine(*self);
            Note("after stop");
            co_await NextFrame();
            Note("resumed");
        }
    };
    host->StartCoroutine(Routines::Deactivates(host));
    auto* other = Object::Create("other")->AddComponent<Host>();
    other->StartCoroutine(Routines::Destroys(other));
    auto* third = Object::Create("third")->AddComponent<Host>();
    RoutineId self = 0;
    self = third->StartCoroutine(Routines::StopsItself(third, &self));
    StepSeconds(1.0f);
    // No "resumed" entry may appear: a stopped routine finishes its current step but never passes
    // its next await. Destroys therefore leaves no entry at all.
    EXPECT_EQ(steps, (std::vector<std::string>{"after stop@1", "after SetActive@6"}));
    EXPECT_EQ(framesAlive, 0);
    EXPECT_FALSE(host->gameObject().activeSelf());
    EXPECT_EQ(Object::Find("other"), nullptr);
}

TEST_F(RoutineTest, RoutineThatThrowsEndsWithALogLineAndTheGameGoesOn) {
    struct Routines {
        static Routine Throws() {
            FrameGuard guard;
            co_await Wait(0.1f);
            throw std::runtime_error("bow string snapped");
        }
    };
    host->StartCoroutine(Routines::Throws());
    host->StartCoroutine(Ticking("tick", 0.1f));
    StepSeconds(0.3f);
    EXPECT_TRUE(log->Contains("bow string snapped"));
    EXPECT_EQ(framesAlive, 1) << "only the ticking routine is left";
    // The throw comes in frame 6, when the first tick is due as well. The ticks at 6, 12 and 18
    // must all still arrive.
    EXPECT_EQ(steps.size(), 3u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
    host->gameObject().SetActive(false);
    // Empties the log so that the count below covers StartCoroutine alone.
    log->lines.clear();
    EXPECT_EQ(host->StartCoroutine(Ticking("never", 0.1f)), 0u);
    EXPECT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(framesAlive, 0);
    // Activation afterwards must not start the routine that was refused.
    host->gameObject().SetActive(true);
    StepSeconds(0.5f);
    EXPECT_TRUE(steps.empty());
}

}  // namespace
}  // namespace sf
