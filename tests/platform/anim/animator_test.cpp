// Animators at run time: normalised time, events, transitions, Play, speed and pausing.
#include <fmt/format.h>

#include "anim_fixture.h"
#include "platform/anim/animator_system.h"

namespace sf {
namespace {

using test::eventCalls;
using Names = std::vector<std::string>;
// The time one plain Step() advances; the frame counts in these tests are worked out from it.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kEps = 1e-4f;
// Ends in a comma because Make pastes it in front of the Animator in the component list.
constexpr const char* kProbe = R"({"type": "EventProbe"},)";

class AnimatorTest : public test::AnimatorTestBase {};

TEST_F(AnimatorTest, LoopingClipTimeGrowsAndEventsFireOncePerCycle) {
    // Events listed out of order: they still fire by time.
    Animator* a = Make(R"({"states": [{"name": "Walk", "length": 1.0, "loop": true, "events": [
        {"time": 0.5, "method": "OnHit"}, {"time": 0.0, "method": "OnStart"}]}]})",
                       kProbe);
    ASSERT_NE(a, nullptr);
    // 140 frames of 1/60 s are 2.33 cycles of a one-second clip. The normalised time is not
    // wrapped at 1, so it reads 2.33, and the events fall due at 0, 0.5, 1, 1.5 and 2: five calls.
    Step(140);
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.normalizedTime, 140 * kFrame, 1e-3);
    EXPECT_FLOAT_EQ(info.length, 1.0f);
    EXPECT_TRUE(info.loop);
    EXPECT_TRUE(info.IsName("Walk"));
    EXPECT_FALSE(info.IsName("Run"));

    EXPECT_EQ(Methods(), (Names{"OnStart", "OnHit", "OnStart", "OnHit", "OnStart"}));
    const float due[] = {0.0f, 0.5f, 1.0f, 1.5f, 2.0f};
    for (size_t i = 0; i < eventCalls.size(); ++i) {  // each in the frame that reached it
        EXPECT_GE(eventCalls[i].normalizedTime, due[i] - kEps) << i;
        // The clip lasts one second, so a frame is kFrame of normalised time too, and an event may
        // arrive at most that much late.
        EXPECT_LT(eventCalls[i].normalizedTime, due[i] + kFrame + kEps) << i;
    }
}

TEST_F(AnimatorTest, LongStepFiresEveryCrossingOnceInOrder) {
    Animator* a = Make(R"({"states": [{"name": "Spin", "length": 0.125, "loop": true, "events": [
        {"time": 0.25, "method": "OnStart"}, {"time": 0.75, "method": "OnHit"}]}]})",
                       kProbe);
    // 0.25 s over a 0.125 s clip passes 0.25, 0.75, 1.25 and 1.75, so one step must deliver four
    // calls, cycle by cycle and not all calls of one event first.
    World::Step(0.25f);  // two whole cycles in one frame
    EXPECT_EQ(Methods(), (Names{"OnStart", "OnHit", "OnStart", "OnHit"}));
    World::Step(0.25f);
    EXPECT_EQ(Methods().size(), 8u);
    // The first four calls belong to frame 1 and the next four to frame 2: no crossing is put off
    // to a later step or repeated in it.
    for (size_t i = 0; i < eventCalls.size(); ++i) EXPECT_EQ(eventCalls[i].frame, i < 4 ? 1 : 2);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 4.0f, kEps);
}

TEST_F(AnimatorTest, NonLoopingClipFiresItsEventsOnceAndKeepsCounting) {
    Animator* a = Make(R"({"states": [{"name": "Die", "length": 0.5, "events": [
        {"time": 0.5, "method": "OnHit"}, {"time": 1.0, "method": "OnStart"}]}]})",
                       kProbe);
    // Two seconds of a half-second clip give a normalised time of 4. Both events fire in the first
    // pass, including the one exactly at the end, and are not repeated at 1.5 or 2.
    StepSeconds(2.0f);
    EXPECT_EQ(Methods(), (Names{"OnHit", "OnStart"}));
    const AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_FALSE(info.loop);
    EXPECT_NEAR(info.normalizedTime, 4.0f, 1e-3);  // the pose holds; the count goes on
}

// A condition without a "value" waits for true, a parameter without a default starts false, and a
// state without a length lasts one second. Spawn also needs Attacking to be false, so the
// any-state transition cannot cut into an attack.
constexpr const char* kUnit = R"({"defaultState": "Idle",
    "parameters": [{"name": "Attacking"}, {"name": "Spawning"}],
    "states": [{"name": "Running", "loop": true}, {"name": "Idle", "loop": true},
               {"name": "Attacking", "length": 0.5, "loop": true}, {"name": "Spawn", "loop": true}],
    "transitions": [
        {"from": "Idle", "to": "Attacking", "conditions": [{"param": "Attacking", "value": true}]},
        {"from": "Running", "to": "Attacking", "conditions": [{"param": "Attacking"}]},
        {"from": "Attacking", "to": "Idle", "conditions": [{"param": "Attacking", "value": false}]},
        {"from": "*", "to": "Spawn",
         "conditions": [{"param": "Spawning"}, {"param": "Attacking", "value": false}]},
        {"from": "Spawn", "to": "Idle", "conditions": [{"param": "Spawning", "value": false}]}]})";

TEST_F(AnimatorTest, BoolParametersDriveTransitions) {
    Animator* a = Make(kUnit);
    Step(5);
    EXPECT_EQ(a->currentStateName(), "Idle");  // the default state, not the first
    EXPECT_FALSE(a->GetBool("Attacking"));

    a->SetBool("Attacking", true);
    EXPECT_TRUE(a->GetBool("Attacking"));
    Step();
    EXPECT_EQ(a->currentStateName(), "Attacking");
    // The transition is taken before time advances, so the new state already has one frame on it:
    // 1/60 s of a 0.5 s clip, about 0.033.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, kFrame / 0.5f, kEps);
    Step(29);  // a held condition does not re-enter the state
    // With the entry step that makes 30 frames, or 0.5 s: exactly one cycle. Had the state been
    // entered again, the count would have started over.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f, 1e-3);

    a->SetBool("Attacking", false);
    Step();
    EXPECT_EQ(a->currentStateName(), "Idle");

    // An any-state transition leaves its target alone while its conditions hold.
    a->SetBool("Spawning", true);
    Step(30);
    EXPECT_EQ(a->currentStateName(), "Spawn");
    // Thirty frames of a one-second clip give 0.5 only if Spawn was entered once, on the first of
    // them. Taking the "*" transition on every step would hold the time near zero.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3);
    a->SetBool("Spawning", false);
    Step();
    EXPECT_EQ(a->currentStateName(), "Idle");

    // Play changes the state at once, without a transition, so the next step looks at the ways out
    // of Running.
    a->Play("Running");
    a->SetBool("Attacking", true);
    Step();
    EXPECT_EQ(a->currentStateName(), "Attacking");

    // Entered while its way out already holds, a state is left on the next step, even after
    // many steps that found nothing to take.
    Step(20);
    // Attacking is still true and no parameter changes here, so an animator that looked at its
    // transitions only after a SetBool would stay in Running.
    a->Play("Running");
    Step();
    EXPECT_EQ(a->currentStateName(), "Attacking");
}

TEST_F(AnimatorTest, ExitTimesWaitForTheClip) {
    Animator* a = Make(R"({"defaultState": "Idle", "parameters": [{"name": "Go"}],
        "states": [{"name": "Idle", "loop": true}, {"name": "Swing", "length": 0.5},
                   {"name": "Loop", "loop": true}, {"name": "After", "loop": true}],
        "transitions": [
            {"from": "Swing", "to": "Idle", "hasExitTime": true, "exitTime": 1.0},
            {"from": "Loop", "to": "After", "hasExitTime": true, "exitTime": 0.5,
             "conditions": [{"param": "Go"}]}]})");
    a->Play("Swing");
    // 27 frames are 0.45 s of a 0.5 s clip. Five more bring it to about 1.07, past the exit time
    // of 1.0, and with no conditions on the transition that is enough.
    Step(27);  // 0.9 of the swing
    EXPECT_EQ(a->currentStateName(), "Swing");
    Step(5);
    EXPECT_EQ(a->currentStateName(), "Idle");

    // On a looping state an exit time below 1 comes round once a cycle.
    a->Play("Loop");
    Step(42);  // 0.7: the first 0.5 has passed
    // The condition alone is not enough. It becomes true at 0.7, after this cycle's exit point, so
    // the transition waits for the next one at 1.5: still in Loop at 1.4, gone by about 1.57.
    a->SetBool("Go", true);
    Step(42);  // 1.4
    EXPECT_EQ(a->currentStateName(), "Loop");
    Step(10);  // past 1.5
    EXPECT_EQ(a->currentStateName(), "After");
}

TEST_F(AnimatorTest, PlayRestartsAStateFromItsStart) {
    Animator* a = Make(R"({"states": [{"name": "Walk", "loop": true,
        "events": [{"time": 0.0, "method": "OnStart"}]}, {"name": "Idle"}]})",
                       kProbe);
    Step(40);
    EXPECT_EQ(Methods(), (Names{"OnStart"}));
    a->Play("Walk");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    // Play moves the time back at once, but the event at 0 waits for the next step, so it is not
    // called from inside Play.
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    Step();
    EXPECT_EQ(Methods(), (Names{"OnStart", "OnStart"}));  // its start is played again
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, kFrame, kEps);

    // The third argument is the normalised time to start from.
    a->Play("Walk", 0, 0.25f);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);

    // A failed Play must leave both state and time alone, which the last two checks confirm. The
    // same mistake made twice is logged once; the missing layer is a different mistake and gets
    // its own line.
    a->Play("Nope");
    a->Play("Nope");
    a->Play("Walk", 1);
    EXPECT_EQ(ErrorsContaining("Animator on 'Unit': Play: no state 'Nope'"), 1u);
    EXPECT_EQ(ErrorsContaining("no layer 1"), 1u);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Walk"));
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
}

TEST_F(AnimatorTest, PlaybackSpeedScalesTime) {
    struct Case {
        float animatorSpeed, stateSpeed, length, expected;  // normalised time after 0.5 s
    };
    // The expected value is 0.5 s * animator speed * state speed / length, so the fourth case
    // gives 0.5 * 0.5 / 0.25 = 1. A negative animator speed does not play backwards: it holds the
    // clip at 0.
    const Case cases[] = {
        {1.0f, 1.0f, 1.0f, 0.5f},  {2.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 3.0f, 1.0f, 1.5f},
        {0.5f, 1.0f, 0.25f, 1.0f}, {0.0f, 1.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        eventCalls.clear();
        Animator* a =
            Make(fmt::format(
                     R"({{"states": [{{"name": "S", "loop": true, "length": {}, "speed": {},
                "events": [{{"time": 0.0, "method": "OnStart"}}]}}]}})",
                     c.length, c.stateSpeed),
                 kProbe);
        a->speed = c.animatorSpeed;
        Step(30);
        EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, c.expected, 1e-3)
            << c.animatorSpeed << " " << c.stateSpeed << " " << c.length;
        // Even the event at time 0 needs the clip to move before it fires.
        EXPECT_EQ(eventCalls.empty(), c.expected == 0.0f);  // a held animator fires nothing
        // Without this the looping units of earlier cases would go on firing into eventCalls and
        // spoil the check for held animators.
        Destroy(&a->gameObject());
    }
}

TEST_F(AnimatorTest, TimeScaleZeroFreezesTimeEventsAndTransitions) {
    Animator* a = Make(R"({"parameters": [{"name": "Stop"}],
        "states": [{"name": "Walk", "loop": true, "events": [{"time": 0.5, "method": "OnHit"}]},
                   {"name": "Idle"}],
        "transitions": [{"from": "Walk", "to": "Idle", "conditions": [{"param": "Stop"}]}]})",
                       kProbe);
    // 20 frames reach 0.33, short of the event at 0.5. The 120 frozen steps below would carry the
    // clip well past it if time moved.
    Step(20);
    const float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    Time::timeScale = 0.0f;
    // The parameter is stored while time stands still, but the transition waits: it is taken on
    // the first step after the scale returns to 1.
    a->SetBool("Stop", true);
    Step(120);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    EXPECT_EQ(a->currentStateName(), "Walk");
    EXPECT_TRUE(eventCalls.empty());
    Time::timeScale = 1.0f;
    Step();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(AnimatorTest, MissingEventMethodIsOneClearErrorLine) {
    Animator* a = Make(R"({"states": [{"name": "Chop", "length": 0.1, "loop": true,
        "events": [{"time": 0.5, "method": "OnNothing"}, {"time": 0.6, "method": "OnHit"}]}]})",
                       kProbe);
    // One second of a 0.1 s clip reaches the missing method ten times, yet it may log one line
    // only, and it must not keep the later event in the same cycle from firing.
    Step(60);  // ten cycles
    EXPECT_EQ(ErrorsContaining("Animator on 'Unit': animation event 'OnNothing' of state 'Chop': "
                               "no component has that method (components: EventProbe, Animator)"),
              1u);
    EXPECT_EQ(Methods().size(), 10u);  // the other event still fires every cycle
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 10.0f, 1e-3);
}

// The order of components in the template decides who is called. SecondProbe lists its own
// function under the name OnHit, and the recorded text tells which of the two ran.
TEST_F(AnimatorTest, EventGoesToTheFirstComponentListingTheMethod) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"type": "EventProbe"}, {"type": "SecondProbe"},)", "OnHit"},
        {R"({"type": "SecondProbe"}, {"type": "EventProbe"},)", "SecondProbe.OnHit"},
    };
    for (auto& [components, expected] : cases) {
        eventCalls.clear();
        Make(R"({"states": [{"name": "S", "events": [{"time": 0.0, "method": "OnHit"}]}]})",
             components);
        // One step is enough, as an event at 0 fires on the first. The unit from the case before
        // is still alive, but its clip does not loop, so it has nothing more to fire.
        Step();
        EXPECT_EQ(Methods(), Names{expected}) << components;
    }
}

TEST_F(AnimatorTest, EventThatChangesStateStopsTheOldStatesEvents) {
    Animator* a = Make(R"({"states": [
        {"name": "Attack", "length": 0.125, "loop": true,
         "events": [{"time": 0.25, "method": "GoIdle"}, {"time": 0.75, "method": "OnHit"}]},
        {"name": "Idle", "loop": true, "events": [{"time": 0.0, "method": "OnStart"}]}]})",
                       kProbe);
    // The step covers two cycles of Attack, but the handler at 0.25 calls Play while events are
    // being delivered. The crossings still due at 0.75, 1.25 and 1.75 are dropped, and Idle's own
    // event at 0 comes with the next step, not this one.
    World::Step(0.25f);
    EXPECT_EQ(Methods(), (Names{"GoIdle"}));
    EXPECT_EQ(a->currentStateName(), "Idle");
    Step();
    EXPECT_EQ(Methods(), (Names{"GoIdle", "OnStart"}));
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsAndDestroyedOneLeavesTheSystem) {
    Animator* a = Make(R"({"states": [{"name": "Walk", "loop": true}]})");
    Step(10);
    // Make also loads a template that has an Animator, so a count of one shows that only the
    // instance is in the system.
    EXPECT_EQ(AnimatorSystem::Instance().count(), 1u);
    const float before = a->GetCurrentAnimatorStateInfo(0).normalizedTime;
    a->SetEnabled(false);
    Step(10);
    EXPECT_FLOAT_EQ(a->GetCurrentAnimatorStateInfo(0).normalizedTime, before);
    a->SetEnabled(true);
    Step(10);
    // Only the 20 enabled frames count. The time spent disabled is neither added nor caught up
    // afterwards.
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 20 * kFrame, kEps);
    Destroy(&a->gameObject());
    Step();
    EXPECT_EQ(AnimatorSystem::Instance().count(), 0u);
}

TEST_F(AnimatorTest, ControllerSetInCodeAndMisuseWithoutOne) {
    Animator* a = Object::Create("Prop")->AddComponent<Animator>();
    a->SetBool("Attacking", true);
    a->Play("Idle");
    EXPECT_EQ(ErrorsContaining("Animator on 'Prop': SetBool without a controller"), 1u);
    // This shorter text would match a line from Play as well, so a count of one shows that the
    // second misuse added nothing.
    EXPECT_EQ(ErrorsContaining("without a controller"), 1u);  // once per animator
    EXPECT_FALSE(a->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    // Stepping an animator that has no controller yet must do no harm; the same one is given a
    // controller next.
    Step();

    AnimatorControllerDef def;
    // The default is true so that the GetBool check below cannot pass on a plain false.
    def.parameters.push_back({.name = "Attacking", .defaultValue = true});
    def.states.push_back({.name = "Idle", .length = 2.0f, .loop = true, .events = {}});
    std::string err;
    a->SetController(AnimatorController::Build(def, err));
    ASSERT_EQ(err, "");
    EXPECT_TRUE(a->GetBool("Attacking"));  // its default
    a->SetBool("Atacking", false);
    a->SetBool("Atacking", false);
    EXPECT_EQ(ErrorsContaining("Animator on 'Prop': no parameter 'Atacking'"), 1u);
    // 60 frames are one second, half of the two-second clip.
    Step(60);
    EXPECT_NEAR(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-3);
}

}  // namespace
}  // namespace sf
