// Scene loading: by name and index at frame end, teardown of the old scene, what survives.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/invoke.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Loads small scenes and checks what is destroyed, what stays and what is reported. SetUp
// registers the builders for Menu and Battle plus a loaded listener. The listener and the Resident
// components write to the same events list, so one comparison shows the order of teardown and
// loading. LoadScene takes effect at the end of a frame and needs a Step to be seen, while
// LoadSceneNow has switched by the time it returns. destroyedEver is kept outside any scene and
// adds up across loads.
std::vector<std::string> events;
int destroyedEver = 0;  // static state: must survive loads

class Resident : public Component {
    SF_COMPONENT(Resident)
  public:
    template <class R>
    void Describe(R& r) {
        // Makes Ping known under the string that the tests pass to Invoke.
        r.Method("Ping", &Resident::Ping);
    }
    std::function<void(Resident&)> onUpdate;
    int updates = 0;
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate(*this);
    }
    void OnDestroy() override {
        ++destroyedEver;
        // Reads the object's name, so OnDestroy has to run while the owning object is still
        // readable.
        events.push_back("destroyed " + name());
    }
    void Ping() { events.push_back("ping " + name()); }
};

class SceneTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        events.clear();
        destroyedEver = 0;
        // The order of registration fixes the build indexes: Menu is 0 and Battle is 1. Tests load
        // and compare by these numbers, so a new scene belongs after them.
        SceneManager::Register("Menu", [] {
            Object* root = Object::Create("MenuRoot");
            Object::Create("MenuChild", root)->AddComponent<Resident>();
            root->AddComponent<Resident>();
        });
        SceneManager::Register("Battle",
                               [] { Object::Create("BattleRoot")->AddComponent<Resident>(); });
        SceneManager::AddLoadedListener(
            [](const Scene& s) { events.push_back("loaded " + s.name); });
    }
};

TEST_F(SceneTest, LoadHappensAtTheEndOfTheFrameThatAskedForIt) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Menu"));
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    // Held as a Ref so that it can still be tested once the load has destroyed the object.
    Ref<Object> menuRoot = Object::Find("MenuRoot");
    ASSERT_TRUE(menuRoot);
    Step();

    bool seenLateInFrame = false;
    // The lambda writes to a local of this test, which is still in scope when Step runs Update.
    menuRoot->GetComponent<Resident>()->onUpdate = [&](Resident&) {
        SceneManager::LoadScene("Battle");
        // The rest of the frame still belongs to the old scene.
        seenLateInFrame =
            Object::Find("MenuChild") && SceneManager::GetActiveScene().name == "Menu";
    };
    // Drops the entries of the first load, so the comparison below holds only the change to
    // Battle.
    events.clear();
    Step();
    EXPECT_TRUE(seenLateInFrame);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Battle");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 1);
    EXPECT_FALSE(menuRoot);
    EXPECT_EQ(Object::Find("MenuChild"), nullptr);
    EXPECT_NE(Object::Find("BattleRoot"), nullptr);
    // MenuRoot is reported before MenuChild, although the builder gives the child its component
    // first. Both must be gone before the listener hears of Battle.
    EXPECT_EQ(events, (std::vector<std::string>{"destroyed MenuRoot", "destroyed MenuChild",
                                                "loaded Battle"}));

    SceneManager::LoadScene(0);
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Battle") << "an index load waits too";
    Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
    EXPECT_EQ(Object::Find("BattleRoot"), nullptr);
    // Two Residents went with Menu and one with Battle. The Menu that is active now has lost none
    // yet.
    EXPECT_EQ(destroyedEver, 3) << "static state lives across loads";
    EXPECT_EQ(World::ObjectCount(), 2u);
}

TEST_F(SceneTest, OldScenesCallsAndRoutinesDieWithIt) {
    SceneManager::LoadSceneNow("Menu");
    auto* r = Object::Find("MenuRoot")->GetComponent<Resident>();
    r->Invoke("Ping", 0.5f);
    struct Routines {
        static Routine Later() {
            co_await Wait(0.5f);
            events.push_back("routine resumed");
        }
    };
    r->StartCoroutine(Routines::Later());
    SceneManager::LoadScene("Battle");
    Step();
    // Removes the entries of the load itself. The second that follows is twice the 0.5 s delay, so
    // a call or routine that had survived would show up in events.
    events.clear();
    StepSeconds(1.0f);
    EXPECT_TRUE(events.empty());
    // The Battle builder schedules nothing, so anything still pending would be left over from
    // Menu.
    EXPECT_EQ(InvokeScheduler::PendingCount(), 0u);
    EXPECT_EQ(RoutineScheduler::PendingCount(), 0u);
}

TEST_F(SceneTest, TemplatesLoadedEarlierStillInstantiateAfterALoad) {
    // The prototype belongs to no scene, so the plain pointer has to stay valid through both loads
    // below.
    Object* proto = Resources::LoadFromText(R"({"name": "Flag"})", "flag");
    ASSERT_NE(proto, nullptr);
    SceneManager::LoadSceneNow("Menu");
    SceneManager::LoadSceneNow("Battle");
    Object* flag = Instantiate(proto);
    ASSERT_NE(flag, nullptr);
    EXPECT_EQ(flag->name(), "Flag");
}

TEST_F(SceneTest, UnknownSceneIsALogLineAndNothingChanges) {
    SceneManager::LoadSceneNow("Menu");
    Step();
    struct Case {
        const char* what;
        void (*load)();
        const char* line;
    };
    // With two scenes registered the valid indexes are 0 and 1, so 2 is the first one past the
    // end. The last case takes the immediate route, which also reports failure through its return
    // value.
    const Case cases[] = {
        {"name", [] { SceneManager::LoadScene("Credits"); }, "no scene named 'Credits'"},
        {"index", [] { SceneManager::LoadScene(2); }, "no scene with build index 2"},
        {"negative index", [] { SceneManager::LoadScene(-1); }, "no scene with build index -1"},
        {"now", [] { EXPECT_FALSE(SceneManager::LoadSceneNow("Credits")); },
         "no scene named 'Credits'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log->lines.clear();
        events.clear();
        c.load();
        // A whole frame passes before the checks, so a bad request that was kept until frame end
        // would be noticed.
        Step();
        ASSERT_EQ(log->lines.size(), 1u);
        EXPECT_EQ(log->lines[0].text, c.line);
        EXPECT_EQ(log->lines[0].level, LogLevel::Error);
        EXPECT_EQ(SceneManager::GetActiveScene().name, "Menu");
        EXPECT_NE(Object::Find("MenuChild"), nullptr);
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(SceneTest, DontDestroyOnLoadKeepsTheWholeTreeRunning) {
    SceneManager::LoadSceneNow("Menu");
    Object* keeper = Object::Create("Keeper");
    // Kept as a plain pointer across the load, which holds only because the object is marked to
    // survive.
    auto* keeperComp = keeper->AddComponent<Resident>();
    Object* keeperChild = Object::Create("KeeperChild", keeper);
    keeperChild->AddComponent<Resident>();
    DontDestroyOnLoad(keeperChild);  // marks the root it belongs to
    keeperComp->Invoke("Ping", 0.5f);
    Step();
    SceneManager::LoadScene("Battle");
    Step();
    EXPECT_EQ(Object::Find("Keeper"), keeper);
    EXPECT_EQ(Object::Find("KeeperChild"), keeperChild);
    EXPECT_EQ(Object::Find("MenuRoot"), nullptr);
    // Taken after the load, so the later comparison proves that Update still runs and not merely
    // that the object exists. Two of the delay's 30 frames have passed here, so the ping falls due
    // in the new scene.
    const int updates = keeperComp->updates;
    StepSeconds(0.5f);
    EXPECT_GT(keeperComp->updates, updates);
    // Searches instead of comparing the whole list, since events also holds the entries of the
    // loads and the old scene's teardown.
    EXPECT_NE(std::find(events.begin(), events.end(), "ping Keeper"), events.end())
        << "its delayed call survived the load";
}

TEST_F(SceneTest, PersistentObjectsDelayedDestroySurvivesALoad) {
    SceneManager::LoadSceneNow("Menu");
    Ref<Object> keeper = Object::Create("Keeper");
    DontDestroyOnLoad(keeper.get());
    // The load comes one frame later, well inside the 0.5 s. The object must therefore outlive the
    // load and still be gone a second afterwards.
    Destroy(keeper.get(), 0.5f);
    SceneManager::LoadScene("Battle");
    Step();
    ASSERT_TRUE(keeper);
    StepSeconds(1.0f);
    EXPECT_FALSE(keeper) << "the load forgot the persistent object's delayed Destroy";
}

TEST_F(SceneTest, ReRegisteringANameReplacesItsBuilderInPlace) {
    // A known name keeps its index 0 and the count stays at 2; only the builder changes, so
    // MenuRoot is no longer made.
    SceneManager::Register("Menu", [] { Object::Create("NewMenu"); });
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 2);
    SceneManager::LoadSceneNow("Menu");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex, 0);
    EXPECT_NE(Object::Find("NewMenu"), nullptr);
    EXPECT_EQ(Object::Find("MenuRoot"), nullptr);
}

}  // namespace
}  // namespace sf
