// Controllers from template JSON and shared files: what loads, what is shared, what is refused.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "anim_fixture.h"
#include "platform/core/application.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// Adds nothing to the base, but gives these tests their own suite name.
class AnimatorControllerTest : public test::AnimatorTestBase {};

// A refused controller makes the whole template fail to load, so Make returns null and the reason
// has to be found in the log.
TEST_F(AnimatorControllerTest, BadControllersAreRefusedWithTheReason) {
    struct Case {
        const char* controller;
        const char* reason;
    };
    // Each controller is sound but for one thing, so the reason can only come from that.
    // Misspellings such as 'Atack' and 'lenght' are deliberate: a reference to an unknown state
    // must list the states that do exist, and an unknown field is an error and is not skipped.
    const Case cases[] = {
        {R"({"states": [{"name": "Idle"}, {"name": "Run"}],
             "transitions": [{"from": "Idle", "to": "Atack", "hasExitTime": true}]})",
         "transition 0 (Idle -> Atack): no state 'Atack' (states: Idle, Run)"},
        {R"({"states": [{"name": "Idle"}, {"name": "Run"}],
             "transitions": [{"from": "Walk", "to": "Run", "hasExitTime": true}]})",
         "transition 0 (Walk -> Run): no state 'Walk' (states: Idle, Run)"},
        {R"({"states": [{"name": "Idle"}], "transitions": [{"to": "Idle", "hasExitTime": true}]})",
         R"("from" must name a state, or be "*" for any state)"},
        {R"({"states": [{"name": "Idle"}],
             "transitions": [{"from": "*", "to": "Idle", "conditions": [{"param": "Attacking"}]}]})",
         "transition 0 (* -> Idle): no parameter 'Attacking'"},
        {R"({"states": [{"name": "Idle"}, {"name": "Run"}],
             "transitions": [{"from": "Idle", "to": "Run"}]})",
         "transition 0 (Idle -> Run): needs conditions or an exit time"},
        {R"({"states": [{"name": "Idle"}], "defaultState": "Sleep"})",
         "defaultState: no state 'Sleep' (states: Idle)"},
        {R"({"states": [{"name": "Idle"}, {"name": "Idle"}]})", "two states are named 'Idle'"},
        {R"({"states": [{"name": "Idle"}], "parameters": [{"name": "A"}, {"name": "A"}]})",
         "two parameters are named 'A'"},
        {R"({"states": [{"name": "Idle", "length": 0}]})",
         "state 0 ('Idle'): length must be a positive number of seconds"},
        {R"({"states": [{"name": "Idle", "speed": -1}]})",
         "state 0 ('Idle'): speed must be zero or more"},
        {R"({"states": [{"name": "Idle", "events": [{"time": 1.5, "method": "OnHit"}]}]})",
         "state 0 ('Idle'): event 0 time must lie in 0..1"},
        {R"({"states": []})", "a controller needs at least one state"},
        {R"({"states": [{"name": "Idle", "lenght": 1}]})", "unknown field 'lenght'"},
        {R"("Animators/Knight")", "expected an object"},
    };
    for (const Case& c : cases) {
        // The log gathers lines across the loop, so without this the counts of exactly one would
        // include earlier cases.
        log->lines.clear();
        EXPECT_EQ(Make(c.controller), nullptr) << c.controller;
        // The prefix names the template's source label, the component and the field; the next
        // check looks for the reason itself.
        EXPECT_EQ(ErrorsContaining("template test unit: Animator.controller: "), 1u)
            << c.controller;
        EXPECT_EQ(ErrorsContaining(c.reason), 1u) << c.reason;
    }
    EXPECT_NE(Make(R"({"states": [{"name": "Idle"}]})"), nullptr);  // the next good one still loads
}

TEST_F(AnimatorControllerTest, InstancesShareTheCompiledInlineController) {
    Object* proto = Resources::LoadFromText(
        R"({"name": "Knight", "components": [{"type": "Animator", "speed": 0.5,
            "controller": {"states": [{"name": "Idle", "loop": true}]}}]})",
        "knight");
    ASSERT_NE(proto, nullptr);
    // The controller is built once, when the template loads. Comparing raw pointers shows that the
    // instances use that object and not equal copies of it, while plain fields such as speed still
    // come through to each instance.
    const AnimatorController* compiled = proto->GetComponent<Animator>()->controller.get();
    Animator* a = Instantiate(proto)->GetComponent<Animator>();
    Animator* b = Instantiate(proto)->GetComponent<Animator>();
    EXPECT_EQ(a->runtimeController(), compiled);
    EXPECT_EQ(b->runtimeController(), compiled);
    EXPECT_FLOAT_EQ(b->speed, 0.5f);
}

// Gives each test a real assets directory with one good controller file and several that must be
// refused.
class SharedControllerTest : public test::AnimatorTestBase {
  protected:
    void SetUp() override {
        AnimatorTestBase::SetUp();
        // The process id keeps test programs running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("sf_anim_test_" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "Animators");
        // Controller paths are relative to this directory and leave out the extension:
        // "Animators/Knight" is read from Animators/Knight.json.
        Application::SetAssetsPath(dir_.string());
        // Idle is the default but not the first state, so a test can tell whether defaultState was
        // followed.
        Write("Knight", R"({"defaultState": "Idle", "parameters": [{"name": "Attacking"}],
            "states": [{"name": "Running", "loop": true}, {"name": "Idle", "loop": true},
                       {"name": "Attacking", "loop": true}],
            "transitions": [{"from": "*", "to": "Attacking",
                             "conditions": [{"param": "Attacking"}]}]})");
        Write("Broken", R"({"states": [{"name": "Idle"}],
            "transitions": [{"from": "Idle", "to": "Atack", "hasExitTime": true}]})");
        Write("Garbled", R"({"states": [)");
        // The two large numbers fail at different stages. 1e400 is too big even for a double, so
        // the parser rejects the text as malformed. 1e39 fits a double but not a float, whose
        // limit is about 3.4e38, so it parses and is then refused with the path to its field.
        Write("Huge", R"({"states": [{"name": "Idle", "length": 1e400}]})");
        Write("Fast", R"({"states": [{"name": "Idle", "speed": 1e39}]})");
        // C3 opens a two-byte UTF-8 sequence, but a quote follows it, so the text is not valid
        // UTF-8. A raw string could not spell the byte with an escape, hence the ordinary literal.
        Write("Bytes", "{\"states\": [{\"name\": \"Idle\xC3\"}]}");
    }
    void TearDown() override {
        AnimatorTestBase::TearDown();
        // Cached controllers must not outlast the files they were read from: the next test in this
        // process uses the same directory name.
        AnimatorController::ClearCache();
        Application::SetAssetsPath("");
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed by the end of the statement
        // and can be read straight away.
        std::ofstream(dir_ / "Animators" / (name + ".json")) << text;
    }
    // The name serves twice, as the object's name and as the source label that error lines quote.
    // Both strings are pasted into the JSON unescaped, so they must hold no quotes or backslashes.
    Object* Unit(const std::string& name, const std::string& path) {
        return Resources::LoadFromText(R"({"name": ")" + name +
                                           R"(", "components": [{"type": "Animator",
                                           "controllerPath": ")" +
                                           path + R"("}]})",
                                       name);
    }
    std::string File(const std::string& name) const {
        return (dir_ / "Animators" / (name + ".json")).string();
    }
    fs::path dir_;
};

TEST_F(SharedControllerTest, TemplatesNamingOneFileShareOneController) {
    // Two templates with different names but the same path, so any sharing must come from the
    // path.
    Object* knight = Unit("Knight", "Animators/Knight");
    Object* archer = Unit("Archer", "Animators/Knight");
    ASSERT_NE(knight, nullptr);
    ASSERT_NE(archer, nullptr);
    Animator* k = Instantiate(knight)->GetComponent<Animator>();
    Animator* a = Instantiate(archer)->GetComponent<Animator>();
    ASSERT_NE(k->runtimeController(), nullptr);
    EXPECT_EQ(k->runtimeController(), a->runtimeController());
    EXPECT_EQ(k->currentStateName(), "Idle");
    // Parameters and the current state belong to the animator: setting one on the archer must not
    // move the knight, although both read the same controller.
    a->SetBool("Attacking", true);
    Step();
    EXPECT_EQ(a->currentStateName(), "Attacking");
    EXPECT_EQ(k->currentStateName(), "Idle");  // shared data, separate state
}

TEST_F(SharedControllerTest, BadFilesAreRefusedNamingTheFile) {
    // "Missing" is the one name that SetUp does not write. The others name a file that exists, and
    // each message must carry its full path.
    const std::pair<std::string, std::string> cases[] = {
        {"Broken", "animator controller " + File("Broken") +
                       ": transition 0 (Idle -> Atack): no state 'Atack' (states: Idle)"},
        {"Garbled", "animator controller " + File("Garbled") + ": malformed JSON"},
        {"Missing", "animator controller " + File("Missing") + ": no such file"},
        {"Huge", "animator controller " + File("Huge") + ": malformed JSON"},
        {"Fast", "animator controller " + File("Fast") +
                     ": field 'states': item 0: field 'speed': number out of range"},
        {"Bytes", "animator controller " + File("Bytes") + ": malformed JSON"},
    };
    for (auto& [name, reason] : cases) {
        log->lines.clear();
        EXPECT_EQ(Unit(name, "Animators/" + name), nullptr);
        EXPECT_EQ(ErrorsContaining("template " + name + ": Animator.controllerPath: " + reason), 1u)
            << reason;
        // An error line must stay valid UTF-8 even when the file is not, so the stray byte in
        // "Bytes" may not be copied into the log.
        for (auto& line : log->lines) EXPECT_TRUE(IsValidUtf8(line.text)) << line.text;
    }
}

}  // namespace
}  // namespace sf
