// When objects made mid-frame start, the order of teardown hooks, and delayed destruction.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Shared by the component classes and the tests below. Hooks append in call order, so comparing
// the whole vector checks both which hooks ran and their sequence. Tests clear it after their
// warm-up, so they compare just the steps that follow.
std::vector<std::string> trace;

// Records its hooks under a label given after creation, so Awake and OnEnable are not traced.
class Tracer : public Component {
    SF_COMPONENT(Tracer)
  public:
    std::string label;
    // Empty unless a test sets them. Each hook adds its own entry before running its callback, so
    // whatever the callback causes comes later in the trace.
    std::function<void(Tracer&)> onStart, onUpdate, onLateUpdate, onDestroy;
    template <class R>
    void Describe(R& r) {
        // Makes Spawn reachable by its text name, which the "delayed call" case passes to Invoke.
        r.Method("Spawn", &Tracer::Spawn);
    }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override {
        // Leaves no entry of its own, so the exact traces expected below show one Update per frame
        // and nothing for LateUpdate.
        if (onLateUpdate) onLateUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (onDestroy) onDestroy(*this);
    }
    // Defined further down because its body calls MakeTracer, which needs this class to be
    // complete.
    void Spawn();  // a delayed call that creates an object

    void Note(const char* hook) {
        if (!label.empty()) trace.push_back(label + "." + hook);
    }
};

// Adds a second component from its Awake, as code that makes sure of a dependency does.
class Adder : public Component {
    SF_COMPONENT(Adder)
  public:
    // The body follows Added, since AddComponent needs that type to be complete.
    void Awake() override;
    void OnEnable() override { trace.push_back("adder.OnEnable"); }
};

class Added : public Component {
    SF_COMPONENT(Added)
  public:
    void Awake() override { trace.push_back("added.Awake"); }
    void OnEnable() override { trace.push_back("added.OnEnable"); }
};

// The two entries bracket the nested AddComponent, so a hook that runs inside this Awake shows up
// between them.
void Adder::Awake() {
    trace.push_back("adder.Awake begins");
    gameObject().AddComponent<Added>();
    trace.push_back("adder.Awake ends");
}

// Index of the first matching entry, or -1. As -1 is below every real index, an entry that should
// come later but never came fails a greater-than check.
ptrdiff_t Position(const std::string& entry) {
    auto it = std::find(trace.begin(), trace.end(), entry);
    return it == trace.end() ? -1 : it - trace.begin();
}

Tracer* MakeTracer(const std::string& label, Object* parent = nullptr) {
    auto* t = Object::Create(label, parent)->AddComponent<Tracer>();
    t->label = label;
    return t;
}

void Tracer::Spawn() {
    MakeTracer("spawned");
}

// "xx.Start@2" gives 2. Callers filter for the '@' form first: without it the whole text is parsed
// and std::stoll throws.
int64_t FrameOf(const std::string& entry) {
    // Entries made by the frame-stamping tests look like "label.Hook@frame".
    return std::stoll(entry.substr(entry.find('@') + 1));
}

class ObjectLifetimeTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The vector is global and outlives each test, so entries from the previous one have to
        // go.
        trace.clear();
    }
};

TEST_F(ObjectLifetimeTest, ObjectMadeDuringAFrameStartsInTheNextFrameWhateverMadeIt) {
    struct Case {
        const char* maker;
        std::function<void(Tracer&)> arm;  // makes the creator create "spawned" in that hook
    };
    auto spawnOnce = [](Tracer& self) {
        // Update and LateUpdate come round every frame; the frame check limits creation to a
        // single one.
        if (self.label == "creator" && Time::frameCount == 2) MakeTracer("spawned");
    };
    const Case cases[] = {
        {"Start", [](Tracer& t) { t.onStart = [](Tracer&) { MakeTracer("spawned"); }; }},
        {"Update", [&](Tracer& t) { t.onUpdate = spawnOnce; }},
        {"LateUpdate", [&](Tracer& t) { t.onLateUpdate = spawnOnce; }},
        {"delayed call", [](Tracer& t) { t.onStart = [](Tracer& s) { s.Invoke("Spawn", 0.0f); }; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maker);
        // The frame 2 check in spawnOnce relies on the frame count starting over here. After one
        // case of four steps, a later creator would already be past frame 2 and never spawn.
        World::Reset();
        trace.clear();
        Tracer* creator = MakeTracer("creator");
        c.arm(*creator);
        int64_t createdIn = -1, startedIn = -1, firstUpdateIn = -1;
        for (int frame = 1; frame <= 4; ++frame) {
            // A rise in the object count across one Step marks the frame of creation, whichever
            // hook did it. A Start creator spawns in frame 1, so the new object must start and
            // first update in frame 2.
            const size_t before = World::ObjectCount();
            Step();
            if (createdIn < 0 && World::ObjectCount() > before) createdIn = Time::frameCount;
            for (const auto& e : trace) {
                if (startedIn < 0 && e == "spawned.Start") startedIn = Time::frameCount;
                if (firstUpdateIn < 0 && e == "spawned.Update") firstUpdateIn = Time::frameCount;
            }
            // Emptied each frame, so an entry found after the next Step belongs to that frame.
            trace.clear();
        }
        ASSERT_GT(createdIn, 0) << "nothing was created";
        EXPECT_EQ(startedIn, createdIn + 1);
        EXPECT_EQ(firstUpdateIn, createdIn + 1);
    }
}

TEST_F(ObjectLifetimeTest, StartChainsAdvanceOneFramePerGeneration) {
    // Each generation creates the next in its Start: none may start inside its maker's call.
    std::function<void(Tracer&)> breed = [&](Tracer& self) {
        trace.push_back(self.label + ".Start@" + std::to_string(Time::frameCount));
        if (self.label.size() < 3) {
            Tracer* child = MakeTracer(self.label + "x");
            // Set after creation, which works only because Start is put off: a child started
            // inside MakeTracer would have no callback yet and its frame would be missing from the
            // list.
            child->onStart = breed;
        }
    };
    Tracer* first = MakeTracer("x");
    first->onStart = breed;
    trace.clear();
    // One frame more than the three generations need, so a surplus start would show.
    Step(4);
    std::vector<int64_t> starts;
    // Note also adds a plain "x.Start" for each generation; only the stamped entries carry a
    // frame.
    for (const auto& e : trace)
        if (e.find(".Start@") != std::string::npos) starts.push_back(FrameOf(e));
    EXPECT_EQ(starts, (std::vector<int64_t>{1, 2, 3}));
}

TEST_F(ObjectLifetimeTest, EveryOnDisableRunsBeforeAnyOnDestroyAndInactiveOnesGetNoSecond) {
    Tracer* root = MakeTracer("root");
    MakeTracer("on", &root->gameObject());
    Tracer* off = MakeTracer("off", &root->gameObject());
    Tracer* disabled = MakeTracer("disabled", &root->gameObject());
    Step();
    trace.clear();
    off->gameObject().SetActive(false);
    disabled->SetEnabled(false);
    // No Step in between: turning an object or a component off calls OnDisable at once.
    EXPECT_EQ(trace, (std::vector<std::string>{"off.OnDisable", "disabled.OnDisable"}));
    // Never active: never awoken, so no teardown hooks at all.
    Object* never = Object::Create("never", &root->gameObject());
    // Switched off before the component is added, so that component has no chance to awaken.
    never->SetActive(false);
    never->AddComponent<Tracer>()->label = "never";
    trace.clear();

    Destroy(&root->gameObject());
    Step();
    // Destruction waits until after the frame's updates, hence the two Update entries. "off" and
    // "disabled" had their OnDisable earlier and get only OnDestroy.
    EXPECT_EQ(trace, (std::vector<std::string>{"root.Update", "on.Update", "root.OnDisable",
                                               "on.OnDisable", "root.OnDestroy", "on.OnDestroy",
                                               "off.OnDestroy", "disabled.OnDestroy"}));
}

TEST_F(ObjectLifetimeTest, WhatAnOnDestroyDestroysStillGetsOnDisableFirst) {
    // A unit takes its health bar with it, and a badge component off another object.
    Tracer* unit = MakeTracer("unit");
    Tracer* bar = MakeTracer("bar");
    Tracer* badge = MakeTracer("badge");
    // The raw pointers may dangle once the objects are gone, so the later checks go through Refs,
    // which turn false instead.
    Ref<Object> barObject = &bar->gameObject();
    Ref<Object> badgeObject = &badge->gameObject();
    unit->onDestroy = [&](Tracer&) {
        Destroy(&bar->gameObject());
        // Passes the component and not its object, so badgeObject must survive without its Tracer.
        Destroy(badge);
    };
    Step();
    trace.clear();
    Destroy(&unit->gameObject());
    Step(2);
    for (const char* label : {"bar", "badge"}) {
        SCOPED_TRACE(label);
        const std::string who(label);
        const ptrdiff_t disabled = Position(who + ".OnDisable"),
                        destroyed = Position(who + ".OnDestroy");
        EXPECT_GE(disabled, 0) << "no OnDisable";
        EXPECT_GT(destroyed, disabled) << "no OnDestroy, or before OnDisable";
        EXPECT_GT(disabled, Position("unit.OnDestroy"));
    }
    EXPECT_FALSE(barObject);
    ASSERT_TRUE(badgeObject);
    EXPECT_EQ(badgeObject->GetComponent<Tracer>(), nullptr);
}

TEST_F(ObjectLifetimeTest, ComponentAddedInAwakeLeavesItsAddersOnEnableForAfterAwake) {
    // No Step follows: Awake and OnEnable of both components have to run within this call.
    Object::Create("unit")->AddComponent<Adder>();
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "adder.OnEnable"), 1);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "added.OnEnable"), 1);
    EXPECT_GT(Position("adder.OnEnable"), Position("adder.Awake ends"))
        << "OnEnable ran in the middle of Awake";
    EXPECT_GT(Position("added.OnEnable"), Position("added.Awake"));
}

TEST_F(ObjectLifetimeTest, DestroyingOneComponentLeavesItsObjectRunning) {
    Tracer* keep = MakeTracer("keep");
    auto* gone = keep->gameObject().AddComponent<Tracer>();
    gone->label = "gone";
    Ref<Tracer> goneRef = gone;
    Step();
    trace.clear();
    Destroy(gone);
    // The component drops out of lookups as soon as Destroy is called, though its teardown hooks
    // wait for the next Step.
    EXPECT_EQ(keep->gameObject().GetComponents<Tracer>(), (std::vector<Tracer*>{keep}));
    Step();
    // Unlike the components of a whole destroyed object, which still get that frame's Update,
    // "gone" gets none.
    EXPECT_EQ(trace, (std::vector<std::string>{"keep.Update", "gone.OnDisable", "gone.OnDestroy"}));
    EXPECT_FALSE(goneRef);
    trace.clear();
    Step();
    EXPECT_EQ(trace, (std::vector<std::string>{"keep.Update"}));
}

TEST_F(ObjectLifetimeTest, DelayedDestroyCountsScaledTime) {
    struct Case {
        float delay, timeScale;
        int lastFrameAlive;  // -1: never destroyed within the run
    };
    // The rows fit a step of a sixtieth of a second. 0.5 s at scale 1 takes 30 frames, so 29 is
    // the last one alive; 0.25 s at scale 2 takes 7.5, so it dies in frame 8. A delay shorter than
    // one step ends in frame 1, giving 0, and scale 0 never gets there.
    const Case cases[] = {
        {0.5f, 1.0f, 29}, {0.5f, 0.5f, 59}, {0.25f, 2.0f, 7}, {0.01f, 1.0f, 0}, {0.5f, 0.0f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "delay " << c.delay << " at time scale " << c.timeScale);
        World::Reset();
        Time::timeScale = c.timeScale;
        Ref<Object> doomed = Object::Create("doomed");
        Destroy(doomed.get(), c.delay);
        int lastAlive = 0;
        // The slowest case that ends needs 60 frames; 120 leaves room to tell a late destruction
        // from none.
        for (int frame = 1; frame <= 120 && doomed; ++frame) {
            Step();
            if (doomed) lastAlive = frame;
        }
        EXPECT_EQ(doomed ? -1 : lastAlive, c.lastFrameAlive);
    }
}

}  // namespace
}  // namespace sf
