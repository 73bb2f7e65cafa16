// Frame time, time scale, fixed steps and the order of one frame's steps.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Steps the engine by hand and checks what a frame does to the Time clocks, the number of fixed
// steps and the order of callbacks. The helper systems and FrameProbe append to one shared trace,
// which the order tests compare whole, so an extra or missing entry fails as surely as a swapped
// one. Helper systems register in their constructor and unregister in their destructor, so their
// scope decides which frames they see. The fixture empties the trace before a test starts, because
// the list outlives it.
std::vector<std::string> trace;

// Counts and traces the steps an engine system sees; removes itself when the test ends.
class StepSystem : public EngineSystem {
  public:
    // order_ and name_ are set before the body registers the system, so order() already gives its
    // final value when World receives the pointer.
    explicit StepSystem(int o = 0, std::string name = "sys") : order_(o), name_(std::move(name)) {
        World::AddSystem(this);
    }
    // World was given a raw pointer to what is usually a stack object, so it must drop it before
    // the object goes.
    ~StepSystem() override { World::RemoveSystem(this); }
    void PollInput() override { Note("PollInput"); }
    void FixedStep(float dt) override {
        ++fixedSteps;
        lastFixedDt = dt;
        // Sticky on purpose: one call outside a fixed step stays visible after many good ones.
        if (!Time::inFixedStep) fixedOutsideStep = true;
        Note("FixedStep");
    }
    void Network() override { Note("Network"); }
    void AfterUpdate() override { Note("AfterUpdate"); }
    void Render() override { Note("Render"); }
    void EndFrame() override { Note("EndFrame"); }
    int order() const override { return order_; }

    int fixedSteps = 0;
    float lastFixedDt = 0;
    bool fixedOutsideStep = false;
    // Off at first, so a test can set up its objects before recording. The counters above run
    // either way.
    bool tracing = false;

  private:
    void Note(const char* step) {
        if (tracing) trace.push_back(name_ + "." + step);
    }
    int order_;
    std::string name_;
};

// A final system that takes two of the steps.
class AfterAndRender final : public EngineSystem {
  public:
    // There is no tracing switch here: entries are written from the first frame after
    // construction.
    AfterAndRender() { World::AddSystem(this); }
    ~AfterAndRender() override { World::RemoveSystem(this); }
    void AfterUpdate() override { trace.push_back("mid.AfterUpdate"); }
    void Render() override { trace.push_back("mid.Render"); }
};

// Passes through its whole life in one frame: Start arms a delayed call and a coroutine, and
// LateUpdate destroys the object so that its teardown lands in the same trace.
class FrameProbe : public Component {
    SF_COMPONENT(FrameProbe)
  public:
    template <class R>
    void Describe(R& r) {
        // Invoke finds the method by this string, so it must match the one used in Start.
        r.Method("Delayed", &FrameProbe::Delayed);
    }
    void Start() override {
        trace.push_back("Start");
        // A zero delay still waits for its place in the frame: the call is expected after Update,
        // not inside Start.
        Invoke("Delayed", 0.0f);
        StartCoroutine(Resumes());
    }
    void Update() override { trace.push_back("Update"); }
    void LateUpdate() override {
        trace.push_back("LateUpdate");
        // Destruction is deferred: OnGUI still runs afterwards, and OnDisable and OnDestroy follow
        // the systems' EndFrame.
        Destroy(&gameObject());
    }
    void OnGUI() override { trace.push_back("OnGUI"); }
    void OnDisable() override { trace.push_back("OnDisable"); }
    void OnDestroy() override { trace.push_back("OnDestroy"); }
    void Delayed() { trace.push_back("delayed call"); }
    Routine Resumes() {
        // A zero wait still suspends, so the entry comes after the delayed call instead of during
        // Start.
        co_await Wait(0.0f);
        trace.push_back("routine");
    }
};

class Ticker : public Component {
    SF_COMPONENT(Ticker)
  public:
    template <class R>
    void Describe(R& r) {
        // InvokeRepeating reaches Mark through this name.
        r.Method("Mark", &Ticker::Mark);
    }
    void Mark() { ++marks; }
    int marks = 0;
};

class TimeTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        trace.clear();
    }
};

TEST_F(TimeTest, OneFrameRunsItsStepsInTheDocumentedOrder) {
    StepSystem sys;
    Object::Create("probe")->AddComponent<FrameProbe>();
    sys.tracing = true;
    World::Step(Time::fixedDeltaTime);  // exactly one fixed step
    EXPECT_EQ(trace, (std::vector<std::string>{"sys.PollInput", "Start", "sys.FixedStep", "Update",
                                               "delayed call", "routine", "sys.Network",
                                               "sys.AfterUpdate", "LateUpdate", "sys.Render",
                                               "OnGUI", "sys.EndFrame", "OnDisable", "OnDestroy"}));
}

TEST_F(TimeTest, SystemsRunLowestOrderFirstAndAddingTwiceRunsThemOnce) {
    // The later system is built first, so registration order alone would give the wrong trace.
    StepSystem late(5, "late"), early(-5, "early");
    // The constructor has already added it; a second registration that counted would double its
    // entries.
    World::AddSystem(&late);
    late.tracing = early.tracing = true;
    // One millisecond is well short of a 0.02 s fixed step, so no FixedStep entry is expected.
    World::Step(0.001f);
    EXPECT_EQ(trace, (std::vector<std::string>{"early.PollInput", "late.PollInput", "early.Network",
                                               "late.Network", "early.AfterUpdate",
                                               "late.AfterUpdate", "early.Render", "late.Render",
                                               "early.EndFrame", "late.EndFrame"}));
}

// A final class's system is walked only for the steps it overrides, in its place by order,
// and leaves every walk when it goes.
TEST_F(TimeTest, AFinalSystemRunsInTheStepsItTakesAndLeavesThemAll) {
    // Equality, not a bit test: a hook reported for a step the class does not override fails to
    // compile.
    static_assert(EngineSystem::HooksOf<AfterAndRender>() ==
                  (EngineSystem::kAfterUpdate | EngineSystem::kRender));
    StepSystem late(5, "late"), early(-5, "early");
    late.tracing = early.tracing = true;
    {
        // Registered last but expected between orders -5 and 5. The inner scope ends its life
        // before the second frame.
        AfterAndRender mid;
        World::Step(0.001f);
    }
    EXPECT_EQ(trace, (std::vector<std::string>{
                         "early.PollInput", "late.PollInput", "early.Network", "late.Network",
                         "early.AfterUpdate", "mid.AfterUpdate", "late.AfterUpdate", "early.Render",
                         "mid.Render", "late.Render", "early.EndFrame", "late.EndFrame"}));
    trace.clear();
    World::Step(0.001f);
    // Five steps for each of two systems; a leftover mid would make it 12.
    EXPECT_EQ(trace.size(), 10u);  // the two others' steps only
}

TEST_F(TimeTest, DeltaTimeIsCappedRealTimeTimesTimeScale) {
    struct Case {
        float real, scale, delta, unscaled;
    };
    const float third = 1.0f / 3.0f;
    // The 10 s case tells the order of operations: capping first gives 1/3 * 0.5 = 1/6, while
    // scaling first would give 5, capped to 1/3.
    const Case cases[] = {
        {1.0f / 60, 1.0f, 1.0f / 60, 1.0f / 60},
        {0.1f, 0.5f, 0.05f, 0.1f},
        {0.5f, 1.0f, third, third},          // a stall counts as a third of a second
        {10.0f, 0.5f, third * 0.5f, third},  // capped before scaling
        {0.1f, 0.0f, 0.0f, 0.1f},
        {-1.0f, 1.0f, 0.0f, 0.0f},  // a clock stepping back never runs time backwards
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.real << " s at scale " << c.scale);
        // Clocks and frame count must start from zero, as the totals below cover just this case's
        // two frames.
        World::Reset();
        Time::timeScale = c.scale;
        World::Step(c.real);
        World::Step(c.real);
        EXPECT_FLOAT_EQ(Time::deltaTime, c.delta);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, c.unscaled);
        EXPECT_NEAR(Time::time, 2.0 * c.delta, 1e-6);
        EXPECT_NEAR(Time::unscaledTime, 2.0 * c.unscaled, 1e-6);
        // This clock adds up capped time as well: two 10 s frames bring it to 2/3 s, not 20 s.
        EXPECT_NEAR(Time::realtimeSinceStartup, 2.0 * c.unscaled, 1e-6);
        EXPECT_EQ(Time::frameCount, 2);
    }
}

TEST_F(TimeTest, TimeScaleZeroFreezesDelayedCallsAndRoutinesButNotRealTime) {
    struct Routines {
        // The routine writes through the pointer when it resumes in a later frame, so the flag
        // must outlive the steps.
        static Routine Scaled(bool* flag) {
            co_await Wait(0.1f);
            *flag = true;
        }
        static Routine Realtime(bool* flag) {
            co_await WaitRealtime(0.1f);
            *flag = true;
        }
    };
    auto* ticker = Object::Create("ticker")->AddComponent<Ticker>();
    Step();
    bool waited = false, waitedRealtime = false;
    Time::timeScale = 0.0f;
    const double scaledBefore = Time::time, realBefore = Time::realtimeSinceStartup;
    ticker->InvokeRepeating("Mark", 0.1f, 0.1f);
    ticker->StartCoroutine(Routines::Scaled(&waited));
    ticker->StartCoroutine(Routines::Realtime(&waitedRealtime));
    StepSeconds(1.0f);
    EXPECT_EQ(ticker->marks, 0);
    EXPECT_FALSE(waited);
    EXPECT_TRUE(waitedRealtime);
    // Exact comparison is right here: a frozen clock adds nothing, so there is no rounding to
    // allow for.
    EXPECT_EQ(Time::time, scaledBefore);
    EXPECT_EQ(Time::deltaTime, 0.0f);
    EXPECT_GT(Time::unscaledDeltaTime, 0.0f);
    EXPECT_NEAR(Time::realtimeSinceStartup - realBefore, 1.0, 1e-4);

    Time::timeScale = 1.0f;
    StepSeconds(0.1f);
    // Exactly one mark: the first call is due after 0.1 s of scaled time, and the frozen second
    // leaves no backlog of calls.
    EXPECT_EQ(ticker->marks, 1);
    EXPECT_TRUE(waited);
}

TEST_F(TimeTest, FixedStepsAreTwentyMillisecondsOfScaledTime) {
    struct Case {
        float frame, scale;
        int frames, steps;
    };
    // The steps are the whole 0.02 s pieces in frames * frame * scale. For example, 60 frames of
    // 1/60 s at half scale make 0.5 s, so 25 steps, and three frames of 0.01 s make one step with
    // 0.01 s left over.
    const Case cases[] = {
        {1.0f / 60, 1.0f, 60, 50}, {1.0f / 60, 0.5f, 60, 25}, {1.0f / 60, 2.0f, 30, 50},
        {1.0f / 60, 0.0f, 60, 0},  {0.1f, 1.0f, 10, 50},      {0.01f, 1.0f, 3, 1},
        {1.0f / 3, 1.0f, 3, 50},  // frames at the cap still advance physics by all their time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frames << " frames of " << c.frame << " s at scale " << c.scale);
        World::Reset();
        StepSystem sys;
        Time::timeScale = c.scale;
        World::StepFrames(c.frames, c.frame);
        EXPECT_EQ(sys.fixedSteps, c.steps);
        if (c.steps > 0) {
            // Scale changes how many steps run, never their length. At scale zero none runs, so
            // there is no length to check.
            EXPECT_FLOAT_EQ(sys.lastFixedDt, 0.02f);
        }
        EXPECT_FALSE(sys.fixedOutsideStep);
        EXPECT_FALSE(Time::inFixedStep);
    }
}

TEST_F(TimeTest, TimeSinceLevelLoadRestartsWithEachSceneLoad) {
    SceneManager::Register("A", [] {});
    SceneManager::Register("B", [] {});
    SceneManager::LoadSceneNow("A");
    StepSeconds(1.0f);
    EXPECT_NEAR(Time::timeSinceLevelLoad, 1.0, 1e-4);
    SceneManager::LoadScene("B");
    Step();  // the load happens at the end of this frame
    // The load follows this frame's clock update, so not even this frame's time is counted.
    EXPECT_EQ(Time::timeSinceLevelLoad, 0.0);
    EXPECT_NEAR(Time::time, 1.0 + kFrame, 1e-4);  // game time goes on
    StepSeconds(0.5f);
    EXPECT_NEAR(Time::timeSinceLevelLoad, 0.5, 1e-4);
}

}  // namespace
}  // namespace sf
