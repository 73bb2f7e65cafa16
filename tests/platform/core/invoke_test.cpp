// Delayed calls by method name: due times, repeating, cancelling, and dropped targets.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

struct Fired {
    std::string what;
    int64_t frame;
    bool operator==(const Fired&) const = default;
};
// Kept outside the components so that the record outlives destroyed callers. All Callers write to
// it, and SetUp clears it between tests.
std::vector<Fired> fired;

// Lets a failed comparison print entries such as Mark@6 instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Fired& f) {
    return os << f.what << "@" << f.frame;
}

class Caller : public Component {
    SF_COMPONENT(Caller)
  public:
    template <class R>
    void Describe(R& r) {
        // This list is what makes a method callable by name. Unlisted is left out on purpose of
        // the test that expects it to be refused.
        r.Method("Mark", &Caller::Mark);
        r.Method("Other", &Caller::Other);
        r.Method("CancelOther", &Caller::CancelOther);
        r.Method("CancelSelf", &Caller::CancelSelf);
        r.Method("ScheduleMark", &Caller::ScheduleMark);
    }
    void Mark() { Note("Mark"); }
    void Other() { Note("Other"); }
    void CancelOther() {
        Note("CancelOther");
        CancelInvoke("Other");
    }
    void CancelSelf() {
        Note("CancelSelf");
        CancelInvoke("CancelSelf");
    }
    void ScheduleMark() {
        Note("ScheduleMark");
        Invoke("Mark", 0.0f);
    }
    void Unlisted() { Note("Unlisted"); }

  private:
    // Records the frame number rather than the time, so expectations are exact whole numbers.
    void Note(const char* what) { fired.push_back({what, Time::frameCount}); }
};

class InvokeTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        fired.clear();
        caller = Object::Create("caller")->AddComponent<Caller>();
    }
    std::vector<int64_t> FramesOf(const std::string& what) const {
        std::vector<int64_t> out;
        for (const Fired& f : fired)
            if (f.what == what) out.push_back(f.frame);
        return out;
    }
    Caller* caller = nullptr;
};

TEST_F(InvokeTest, FiresInTheFirstFrameItsDelayHasPassedAndOnlyOnce) {
    struct Case {
        float delay;
        int64_t frame;  // at 60 frames a second
    };
    // The frame is the delay times 60, rounded up, and at least 1: 0.26 gives 15.6 and so frame
    // 16, while 0.01 gives 0.6 and so frame 1. Zero and negative delays also wait for the first
    // frame.
    const Case cases[] = {{0.0f, 1},   {-1.0f, 1}, {0.01f, 1}, {0.1f, 6},
                          {0.26f, 16}, {0.5f, 30}, {1.0f, 60}, {2.0f, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay);
        // The reset starts the frame count again for each case. It also removes the caller made
        // before, so a new one must be created before anything is scheduled.
        World::Reset();
        fired.clear();
        caller = Object::Create("caller")->AddComponent<Caller>();
        caller->Invoke("Mark", c.delay);
        // Runs up to the frame before the due one, which is no step at all for frame 1. The 60
        // steps after the check then cover the due frame and would show a second firing.
        Step(static_cast<int>(c.frame) - 1);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(fired.empty()) << "fired early at frame " << fired.front().frame;
        Step(60);
        EXPECT_EQ(FramesOf("Mark"), std::vector<int64_t>{c.frame});
    }
}

TEST_F(InvokeTest, RepeatingCallFiresAtItsRateUntilCancelled) {
    // The first call is due at 0.105 s, or 6.3 frames, so it runs in frame 7; each 0.25 s adds 15
    // frames, giving 22, 37 and 52. The due times fall between frames, so small rounding errors
    // cannot shift them.
    caller->InvokeRepeating("Mark", 0.105f, 0.25f);
    StepSeconds(1.0f);
    EXPECT_EQ(FramesOf("Mark"), (std::vector<int64_t>{7, 22, 37, 52}));
    EXPECT_TRUE(caller->IsInvoking("Mark"));
    caller->CancelInvoke("Mark");
    EXPECT_FALSE(caller->IsInvoking());
    StepSeconds(1.0f);
    EXPECT_EQ(FramesOf("Mark").size(), 4u);
}

TEST_F(InvokeTest, CancellingFromInsideACallbackStopsCallsDueInTheSamePass) {
    caller->Invoke("CancelOther", 0.2f);
    caller->Invoke("Other", 0.2f);  // same due time, scheduled later: runs after CancelOther
    caller->Invoke("Other", 0.5f);  // later still: cancelled before it falls due
    // First due in frame 6 and again every 6 frames. It cancels itself while it is running, so the
    // frame 12 call must not come.
    caller->InvokeRepeating("CancelSelf", 0.1f, 0.1f);
    StepSeconds(1.0f);
    EXPECT_EQ(FramesOf("CancelOther"), std::vector<int64_t>{12});
    EXPECT_TRUE(FramesOf("Other").empty());
    EXPECT_EQ(FramesOf("CancelSelf").size(), 1u) << "a repeating call cancelled itself";
    EXPECT_FALSE(caller->IsInvoking());
}

TEST_F(InvokeTest, IsInvokingTellsMethodsAndOwnersApart) {
    auto* sibling = caller->gameObject().AddComponent<Caller>();
    caller->Invoke("Mark", 0.5f);
    caller->Invoke("Other", 0.1f);
    EXPECT_TRUE(caller->IsInvoking());
    EXPECT_TRUE(caller->IsInvoking("Mark"));
    EXPECT_FALSE(caller->IsInvoking("CancelSelf"));
    EXPECT_FALSE(sibling->IsInvoking());  // same class, same object, different owner
    // Twelve frames pass: Other was due in frame 6 and has run, while Mark is not due until frame
    // 30.
    StepSeconds(0.2f);
    EXPECT_FALSE(caller->IsInvoking("Other")) << "a single call stops counting once it ran";
    EXPECT_TRUE(caller->IsInvoking("Mark"));
    caller->CancelInvoke();
    EXPECT_FALSE(caller->IsInvoking());
}

// From C++ the method itself is given; it is kept under the name its Describe lists.
TEST_F(InvokeTest, MethodsGivenThemselvesRunUnderTheirListedName) {
    caller->Invoke(&Caller::Other, 0.1f);
    // Runs in the first frame and again after half a second, both within the 0.6 s stepped below.
    // The third call would be due at 1 s, after the cancel.
    caller->InvokeRepeating(&Caller::Mark, 0.0f, 0.5f);
    EXPECT_TRUE(caller->IsInvoking("Other"));
    EXPECT_TRUE(caller->IsInvoking(&Caller::Mark));
    EXPECT_FALSE(caller->IsInvoking(&Caller::CancelSelf));
    StepSeconds(0.6f);
    caller->CancelInvoke(&Caller::Mark);
    EXPECT_FALSE(caller->IsInvoking());
    StepSeconds(1.0f);
    EXPECT_EQ(FramesOf("Other").size(), 1u);
    EXPECT_EQ(FramesOf("Mark").size(), 2u);

    // The method has no listed name to be kept under, so scheduling fails at once with one log
    // line, and nothing is left to run later.
    caller->Invoke(&Caller::Unlisted, 0.1f);
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_EQ(log->lines[0].text,
              "Caller has no callable method '(a method not in its Describe list)'");
    StepSeconds(0.5f);
    EXPECT_TRUE(FramesOf("Unlisted").empty());
}

TEST_F(InvokeTest, UnknownMethodFailsWhenScheduledWithOneLogLine) {
    struct Case {
        const char* how;
        void (*schedule)(Caller&);
    };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case.
    const Case cases[] = {
        {"Invoke", [](Caller& c) { c.Invoke("Mrak", 0.1f); }},
        {"InvokeRepeating", [](Caller& c) { c.InvokeRepeating("Mrak", 0.1f, 0.2f); }},
        {"SendMessage", [](Caller& c) { EXPECT_FALSE(c.SendMessage("Mrak")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Cleared for each case so that the count below belongs to this call alone.
        log->lines.clear();
        c.schedule(*caller);
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_EQ(log->lines[0].level, LogLevel::Error);
        EXPECT_EQ(log->lines[0].text, "Caller has no callable method 'Mrak'");
        EXPECT_FALSE(caller->IsInvoking());
    }
    log->lines.clear();
    // The name is valid here and the rate of zero alone is refused. The steps that follow show
    // that not even a first call was kept.
    caller->InvokeRepeating("Mark", 0.0f, 0.0f);
    EXPECT_EQ(log->lines.size(), 1u) << "a repeating call needs a positive rate";
    StepSeconds(1.0f);
    EXPECT_TRUE(fired.empty());
}

TEST_F(InvokeTest, CallsOfDestroyedOwnersAreDroppedQuietly) {
    auto* onDoomedObject = Object::Create("doomed")->AddComponent<Caller>();
    auto* doomedComponent = caller->gameObject().AddComponent<Caller>();
    onDoomedObject->Invoke("Mark", 0.1f);
    onDoomedObject->InvokeRepeating("Other", 0.1f, 0.1f);
    doomedComponent->Invoke("Mark", 0.1f);
    caller->Invoke("Other", 0.1f);  // the survivor's call still runs
    // One owner goes with its whole object, the other alone from an object that stays, so both
    // ways of losing an owner are covered.
    Destroy(&onDoomedObject->gameObject());
    Destroy(doomedComponent);
    log->lines.clear();
    StepSeconds(1.0f);
    // Only the survivor's call is recorded, in frame 6 for a delay of 0.1 s.
    EXPECT_EQ(fired, (std::vector<Fired>{{"Other", 6}}));
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(InvokeTest, CallsScheduledDuringThePassWaitForTheNextFrame) {
    // ScheduleMark runs in frame 6 and asks for Mark with no delay. Mark is due at once but waits
    // for frame 7; otherwise a method that schedules itself with zero delay could keep one pass
    // going for ever.
    caller->Invoke("ScheduleMark", 0.1f);
    StepSeconds(0.2f);
    EXPECT_EQ(fired, (std::vector<Fired>{{"ScheduleMark", 6}, {"Mark", 7}}));
}

}  // namespace
}  // namespace sf
