// Input as game code sees it inside a frame, fed by a scripted source.
#include <functional>

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Runs a callback in Update, where game code reads input.
class Reader : public Component {
    SF_COMPONENT(Reader)
  public:
    // Empty by default and again once Watch is done, so Update tests it before calling.
    std::function<void()> onUpdate;
    void Update() override {
        if (onUpdate) onUpdate();
    }
};
SF_REGISTER(Reader);

// "DHU" with '-' for each of down, held, up.
std::string Code(bool down, bool held, bool up) {
    // Three braced chars select the initializer-list constructor, so the result has exactly three
    // characters with fixed places: down and held without up gives "DH-".
    return {down ? 'D' : '-', held ? 'H' : '-', up ? 'U' : '-'};
}
std::string Key(const char* k) {
    return Code(Input::GetKeyDown(k), Input::GetKey(k), Input::GetKeyUp(k));
}
std::string Button(int b) {
    return Code(Input::GetMouseButtonDown(b), Input::GetMouseButton(b), Input::GetMouseButtonUp(b));
}

// Tests that use Watch write their whole script into `in` beforehand, with Next() moving on to a
// later frame; Watch then plays it back one frame at a time.
class InputTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        Input::SetSource(&in);
    }
    void TearDown() override {
        // Runs while `in` is still alive: members of the fixture are destroyed only after
        // TearDown.
        Input::Reset();
        EngineTest::TearDown();
    }
    // Steps `frames` frames and returns what `read` saw during each frame's Update.
    template <class T>
    std::vector<T> Watch(int frames, std::function<T()> read) {
        std::vector<T> seen;
        auto* r = Object::Create("Reader")->AddComponent<Reader>();
        // One value is pushed per Update, so the result has one entry per frame stepped.
        r->onUpdate = [&] { seen.push_back(read()); };
        Step(frames);
        // The lambda refers to `seen` and `read`, which end with this call. Clearing it first
        // means no later Update can reach them, whenever the object itself goes.
        r->onUpdate = nullptr;
        World::Destroy(&r->gameObject());
        return seen;
    }
    ScriptedInput in;
};

TEST_F(InputTest, KeysAndButtonsAreDownHeldAndUpOnTheRightFrames) {
    // Frame 1 presses both, frame 2 passes with nothing new, and frame 3 releases both.
    in.PressKey("space").PressButton(0).Next(2).ReleaseKey("space").ReleaseButton(0);
    in.Next().TapKey("V");  // names ignore case
    auto seen =
        Watch<std::string>(6, [] { return Key("space") + " " + Button(0) + " " + Key("v"); });
    // Each entry lists space, button 0 and v. Down lasts one frame, and so does up, which no
    // longer counts as held. The tap made in frame 4 gets its up in frame 5.
    EXPECT_EQ(seen, (std::vector<std::string>{"DH- DH- ---", "-H- -H- ---", "--U --U ---",
                                              "--- --- DH-", "--- --- --U", "--- --- ---"}));
}

TEST_F(InputTest, RepeatsStrayReleasesAndQuickTapsAreSeenOnce) {
    // Neither the second press in the same frame nor the one in the next may give a new down, and
    // releasing b, which was never pressed, may not give an up.
    in.PressKey("a").PressKey("a").Next().PressKey("a").ReleaseKey("b");
    in.Next().PressButton(1).ReleaseButton(1);  // down and up within one frame
    in.Next().ReleaseKey("a");
    auto seen = Watch<std::string>(4, [] {
        return Key("a") + " " + Key("b") + " " + Button(1) + (Input::anyKey() ? " any" : "");
    });
    // A press and release of button 1 in one frame reads "D-U", never held. In frame 4 the release
    // of a alone does not count for anyKey.
    EXPECT_EQ(seen, (std::vector<std::string>{"DH- --- --- any", "-H- --- --- any",
                                              "-H- --- D-U any", "--U --- ---"}));
}

TEST_F(InputTest, UnknownNamesReadAsNothingWithOneErrorEach) {
    Step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Input::GetKey("spce"));
        EXPECT_EQ(Input::GetAxis("Mouse Z"), 0.0f);
    }
    // Three reads of each bad name must leave one line each; the total of 2 below also rules out a
    // repeat of the axis error.
    EXPECT_EQ(log->Count("Input: unknown key name 'spce'"), 1u);
    EXPECT_TRUE(log->Contains("Input: no axis named 'Mouse Z'"));
    EXPECT_EQ(log->lines.size(), 2u);
    EXPECT_FALSE(Input::GetMouseButton(9));  // no such button: simply not held
}

TEST_F(InputTest, MouseAxesAreThisFramesMotionAndWheel) {
    in.MoveMouse({100, 100}).Next();  // the first position is not a motion
    // Moves within a frame add up: from (100, 100) to (150, 80) is (50, -20), which the axes
    // report at a tenth, as 5 and -2.
    in.MoveMouse({130, 90}).MoveMouse({150, 80}).Scroll(2).Next();
    in.Scroll(-1);
    using Axes = std::array<float, 4>;
    auto seen = Watch<Axes>(4, [] {
        return Axes{Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y"),
                    Input::GetAxis("Mouse ScrollWheel"), Input::mouseScrollDelta().y};
    });
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0], (Axes{0, 0, 0, 0}));
    EXPECT_NEAR(seen[1][0], 5.0f, 1e-5f);   // 50 px right
    EXPECT_NEAR(seen[1][1], -2.0f, 1e-5f);  // 20 px down (y grows upwards)
    // The wheel axis is scaled by a tenth too, while mouseScrollDelta gives the raw 2.
    EXPECT_NEAR(seen[1][2], 0.2f, 1e-6f);
    EXPECT_EQ(seen[1][3], 2.0f);
    EXPECT_NEAR(seen[2][2], -0.1f, 1e-6f);
    EXPECT_EQ(seen[3], (Axes{0, 0, 0, 0}));  // motion is per frame
    // Motion falls back to zero in an idle frame, but the position stays where the last move left
    // it.
    EXPECT_EQ(Input::mousePosition(), glm::vec3(150, 80, 0));
}

// "fingerId phase dx,dy" for each touch of the frame.
std::string Touches() {
    // Indexed by the integer value of TouchPhase, so the order here must follow the enum's.
    static const char* phases[] = {"began", "moved", "still", "ended", "canceled"};
    std::string s;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch t = Input::GetTouch(i);
        s += fmt::format("{}{} {} {},{}", s.empty() ? "" : " | ", t.fingerId,
                         phases[static_cast<int>(t.phase)], t.deltaPosition.x, t.deltaPosition.y);
    }
    return s;
}

TEST_F(InputTest, TouchesCarryPhaseAndMotionSinceTheLastFrame) {
    in.BeginTouch(0, {100, 100}).Next();
    // The two moves of touch 0 merge into one delta: (100, 100) to (120, 105) gives 20,5.
    in.MoveTouch(0, {110, 100}).MoveTouch(0, {120, 105}).BeginTouch(1, {500, 500}).Next();
    in.MoveTouch(1, {490, 500}).Next();
    in.EndTouch(0).CancelTouch(1).Next();
    // Unlike a quick key or button tap, this one is spread over two frames, began and then ended,
    // so that each frame shows a single phase per touch.
    in.BeginTouch(2, {50, 50}).EndTouch(2);  // a tap inside one frame
    auto seen = Watch<std::string>(7, Touches);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "0 began 0,0",
                        "0 moved 20,5 | 1 began 0,0",
                        "0 still 0,0 | 1 moved -10,0",
                        "0 ended 0,0 | 1 canceled 0,0",
                        "2 began 0,0",
                        "2 ended 0,0",
                        "",
                    }));
    // The seventh frame left no touches, so index 0 is already out of range.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);  // out of range: a default touch and an error
    EXPECT_TRUE(log->Contains("Input: GetTouch(0) with 0 touches"));
}

TEST_F(InputTest, SwipesMoveEvenlyAndGivePinchDistances) {
    // Both swipes start in the same frame, since Swipe does not move the script on. Each lasts
    // five frames: one began, three moves and one ended.
    in.Swipe(0, {100, 300}, {400, 300}, 3);
    in.Swipe(1, {600, 300}, {600, 360}, 3);
    glm::vec2 total{0.0f};
    float spreadBefore = 0, spreadAfter = 0;
    auto seen = Watch<int>(6, [&] {
        if (Input::touchCount() == 2) {
            const Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
            total += a.deltaPosition;
            // Leaves the spreads untouched in the began and ended frames, so they keep the values
            // of the last move.
            if (a.phase != TouchPhase::Moved) return 2;
            // Subtracting each delta gives last frame's position, as a pinch gesture would: (400,
            // 300) less (100, 0) is (300, 300).
            spreadBefore =
                glm::distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
            spreadAfter = glm::distance(a.position, b.position);
        }
        return Input::touchCount();
    });
    EXPECT_EQ(seen, (std::vector<int>{2, 2, 2, 2, 2, 0}));
    EXPECT_EQ(total, glm::vec2(300, 0));
    // The last move: from (300, 300) and (600, 340) to (400, 300) and (600, 360).
    EXPECT_NEAR(spreadBefore, glm::distance(glm::vec2(300, 300), glm::vec2(600, 340)), 1e-3f);
    EXPECT_NEAR(spreadAfter, glm::distance(glm::vec2(400, 300), glm::vec2(600, 360)), 1e-3f);
}

TEST_F(InputTest, ChangingOrDroppingTheSourceReleasesEverything) {
    in.PressKey("w").PressButton(2).BeginTouch(0, {10, 10});
    Step();
    ASSERT_TRUE(Input::GetKey("w"));
    {
        ScriptedInput other;
        Input::SetSource(&other);
        // Checked before any Step: the switch itself must drop what the old source held, not the
        // next frame.
        EXPECT_FALSE(Input::GetKey("w"));
        EXPECT_FALSE(Input::GetMouseButton(2));
        EXPECT_EQ(Input::touchCount(), 0);
        other.PressKey("s");
        Step();
        EXPECT_TRUE(Input::GetKey("s"));
    }  // a source going away uninstalls itself
    // The earlier source `in` does not come back; there is simply none, and stepping on without
    // one must work.
    EXPECT_EQ(Input::source(), nullptr);
    EXPECT_FALSE(Input::GetKey("s"));
    Step();
    EXPECT_FALSE(Input::anyKey());
}

}  // namespace
}  // namespace sf
