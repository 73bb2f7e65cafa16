// Hook order of components through creation, frames, deactivation and destruction.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

std::vector<std::string> calls;
std::string nextLabel = "p";  // so Awake already logs the right name

class Probe : public Component {
    SF_COMPONENT(Probe)
  public:
    std::string label = nextLabel;
    std::function<void(Probe&)> onUpdate;
    template <class R>
    void Describe(R& r) {
        r("label", label);
    }
    void Awake() override { calls.push_back(label + ".Awake"); }
    void OnEnable() override { calls.push_back(label + ".OnEnable"); }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override {
        calls.push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};
SF_REGISTER(Probe);

using Calls = std::vector<std::string>;

class LifecycleTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
    }
    Probe* Make(const std::string& label, Object* parent = nullptr) {
        Object* o = Object::Create(label, parent);
        nextLabel = label;
        auto* p = o->AddComponent<Probe>();
        nextLabel = "p";
        return p;
    }
};

TEST_F(LifecycleTest, OrderAcrossFramesCreationAndDestruction) {
    Object* o = Object::Create("a");
    auto* a = o->AddComponent<Probe>();
    EXPECT_EQ(calls, (Calls{"p.Awake", "p.OnEnable"}));  // Awake/OnEnable at creation, no Start
    a->onUpdate = [&](Probe& self) {
        if (Time::frameCount == 2) {
            Make("b");  // created during Update: starts next frame
            Destroy(&self.gameObject());
        }
    };
    calls.clear();
    Step();
    EXPECT_EQ(calls, (Calls{"p.Start", "p.Update", "p.LateUpdate"}));
    calls.clear();
    Step();
    // A destroyed object finishes its frame; its teardown hooks run at frame end.
    EXPECT_EQ(calls, (Calls{"p.Update", "b.Awake", "b.OnEnable", "p.LateUpdate", "p.OnDisable",
                            "p.OnDestroy"}));
    calls.clear();
    Step();
    EXPECT_EQ(calls, (Calls{"b.Start", "b.Update", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndStopsTheirSteps) {
    Probe* parent = Make("parent");
    Probe* child = Make("child", &parent->gameObject());
    Step();
    calls.clear();
    parent->gameObject().SetActive(false);
    EXPECT_FALSE(child->gameObject().activeInHierarchy());
    EXPECT_TRUE(child->gameObject().activeSelf());
    EXPECT_EQ(calls, (Calls{"parent.OnDisable", "child.OnDisable"}));
    calls.clear();
    Step();
    EXPECT_TRUE(calls.empty());
    parent->gameObject().SetActive(true);
    EXPECT_EQ(calls, (Calls{"parent.OnEnable", "child.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentRunsNoFrameStepAndStartsWhenEnabled) {
    Probe* p = Make("p");
    calls.clear();
    p->SetEnabled(false);
    Step(2);
    EXPECT_EQ(calls, (Calls{"p.OnDisable"}));
    calls.clear();
    p->SetEnabled(true);
    Step();
    EXPECT_EQ(calls, (Calls{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

// Components that wait, disabled or under an inactive object, start the frame after they are
// enabled, in the order they were created, among those created since; one destroyed before
// that start step never starts.
TEST_F(LifecycleTest, WaitingComponentsStartInCreationOrderOnceEnabled) {
    Probe* driver = Make("driver");
    Probe* a = Make("a");
    a->SetEnabled(false);
    Probe* b = Make("b");
    b->gameObject().SetActive(false);
    Probe* gone = Make("gone");
    gone->SetEnabled(false);
    Step(3);
    driver->onUpdate = [&](Probe&) {
        gone->SetEnabled(true);
        Destroy(&gone->gameObject());
        driver->onUpdate = nullptr;
    };
    Step();
    calls.clear();
    b->gameObject().SetActive(true);
    Make("d");
    a->SetEnabled(true);
    Step(2);
    Calls seen;
    for (const std::string& c : calls)
        if (!c.starts_with("driver.") && !c.ends_with("OnEnable") && !c.ends_with("Awake"))
            seen.push_back(c);
    EXPECT_EQ(seen, (Calls{"a.Start", "b.Start", "d.Start", "a.Update", "b.Update", "d.Update",
                           "a.LateUpdate", "b.LateUpdate", "d.LateUpdate", "a.Update",
                           "b.Update", "d.Update", "a.LateUpdate", "b.LateUpdate",
                           "d.LateUpdate"}));
}

// Destroyed objects leave gaps that close up later; frame steps and the object list keep
// creation order throughout, whether few or most of the objects went.
TEST_F(LifecycleTest, StepsKeepCreationOrderAsObjectsComeAndGo) {
    std::vector<Probe*> probes;
    for (const char* label : {"a", "b", "c", "d", "e", "f"}) probes.push_back(Make(label));
    Step();
    auto updates = [&] {
        calls.clear();
        Step();
        Calls u;
        for (const std::string& c : calls)
            if (c.ends_with(".Update")) u.push_back(c.substr(0, c.find('.')));
        return u;
    };
    Destroy(&probes[1]->gameObject());  // one gap
    Step();
    EXPECT_EQ(updates(), (Calls{"a", "c", "d", "e", "f"}));
    for (int k : {0, 3, 4}) Destroy(&probes[static_cast<size_t>(k)]->gameObject());
    Make("g");  // most are gaps now, so the lists close up
    Step();
    EXPECT_EQ(updates(), (Calls{"c", "f", "g"}));
    Calls names;
    for (Object* o : World::Objects()) names.push_back(o->name());
    EXPECT_EQ(names, (Calls{"c", "f", "g"}));
    Destroy(&probes[5]->gameObject());
    Make("h");
    Step();
    EXPECT_EQ(updates(), (Calls{"c", "g", "h"}));
}

TEST_F(LifecycleTest, HandlesOfDestroyedObjectsAndComponentsAreEmpty) {
    Probe* p = Make("p");
    Ref<Object> obj = &p->gameObject();
    Ref<Probe> comp = p;
    Destroy(&p->gameObject());
    EXPECT_TRUE(obj);  // still there until the frame ends
    Step();
    EXPECT_FALSE(obj);
    EXPECT_FALSE(comp);
    EXPECT_EQ(obj.get(), nullptr);
    Make("reuse");  // a new object in the freed slot must not revive the old handle
    EXPECT_FALSE(obj);
}

}  // namespace
}  // namespace sf
