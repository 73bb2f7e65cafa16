// Methods called by name with typed arguments: the class table reads the parameter types from
// the signature, calls carry argument lists that are checked when made, scheduled or wired,
// and a list that does not fit never reaches the method.
#include <string>
#include <vector>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/resources.h"
#include "platform/ui/button.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Passed to Place both as an enum value and as a plain number; the class table lists it as an int.
enum class Side { Left = 0, Right = 1 };

class Receiver : public Component {
    SF_COMPONENT(Receiver)
  public:
    // Each call leaves its name and arguments as text here, so one comparison checks which methods
    // ran, in what order and with what values.
    std::vector<std::string> calls;
    Object* lastObject = nullptr;
    glm::quat lastTurn{1, 0, 0, 0};
    Color lastTint{0};

    void Plain() { calls.push_back("Plain"); }
    void Move(const std::string& direction) { calls.push_back("Move " + direction); }
    void Place(int count, float spacing, bool enemy, Side side) {
        calls.push_back(fmt::format("Place {} {} {} {}", count, spacing, enemy, int(side)));
    }
    // The turn, tint and object are stored as values instead of text, so tests can compare them
    // directly or apply the turn to a vector.
    void Spawn(std::string_view kind, glm::vec3 at, const glm::quat& turn, Color tint,
               Object* near) {
        calls.push_back(fmt::format("Spawn {} {} {} {}", kind, at.x, at.y, at.z));
        lastTurn = turn;
        lastTint = tint;
        lastObject = near;
    }
    // Const, with a result, and taking a handle instead of a pointer: the table must accept such a
    // signature too. The tests read its parameter list and wire it, but do not call it.
    int Count(Ref<Object> who) const { return who ? 1 : 0; }

    template <class R>
    void Describe(R& r) {
        r.Method("Plain", &Receiver::Plain);
        r.Method("Move", &Receiver::Move);
        r.Method("Place", &Receiver::Place);
        r.Method("Spawn", &Receiver::Spawn);
        r.Method("Count", &Receiver::Count);
    }
};
// The templates below name this type as text, which needs the registration.
SF_REGISTER(Receiver);

class MethodArgsTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        receiver = Object::Create("receiver")->AddComponent<Receiver>();
    }
    Receiver* receiver = nullptr;
};

TEST_F(MethodArgsTest, TheClassTableKnowsEachMethodsParameterTypes) {
    using T = ArgType;
    // Different C++ types share one kind: a const string reference and a string_view are both
    // Text, an object pointer and a handle are both Object, and the enum is Int.
    const struct {
        const char* method;
        std::vector<ArgType> params;
        const char* signature;
    } cases[] = {
        {"Plain", {}, "Plain()"},
        {"Move", {T::Text}, "Move(text)"},
        {"Place", {T::Int, T::Float, T::Bool, T::Int}, "Place(int, float, bool, int)"},
        {"Spawn",
         {T::Text, T::Vector3, T::Quaternion, T::Colour, T::Object},
         "Spawn(text, vector3, quaternion, colour, object)"},
        {"Count", {T::Object}, "Count(object)"},
    };
    for (const auto& c : cases) {
        // The lookup goes through the class, so it needs no instance.
        const MethodInfo* m = Receiver::StaticClass().FindMethod(c.method);
        ASSERT_NE(m, nullptr) << c.method;
        EXPECT_EQ(m->params, c.params) << c.method;
        EXPECT_EQ(m->Signature(), c.signature);
    }
}

TEST_F(MethodArgsTest, ACallByNameDeliversEveryKindOfValue) {
    Object* other = Object::Create("other");
    EXPECT_TRUE(receiver->SendMessage("Plain"));
    EXPECT_TRUE(receiver->SendMessage("Move", ArgList{"right"}));
    // The enum is put into the list without a cast and is printed as 1.
    EXPECT_TRUE(receiver->SendMessage("Place", ArgList{3, 1.5f, true, Side::Right}));
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    EXPECT_TRUE(receiver->SendMessage(
        "Spawn", ArgList{"Archer", glm::vec3(1, 2, 3), turn, Color(1, 0, 0, 1), other}));
    EXPECT_EQ(receiver->calls,
              (std::vector<std::string>{"Plain", "Move right", "Place 3 1.5 true 1",
                                        "Spawn Archer 1 2 3"}));
    EXPECT_EQ(receiver->lastTurn, turn);
    EXPECT_EQ(receiver->lastTint, Color(1, 0, 0, 1));
    EXPECT_EQ(receiver->lastObject, other);

    // A destroyed object arrives as null, never as a dangling pointer.
    const ArgList spawnNearOther{"Archer", glm::vec3(0), turn, Color(1), other};
    // The list was made while the object lived. The step completes the destruction, so the call
    // that follows is the first to meet the dead target.
    World::Destroy(other);
    Step();
    EXPECT_TRUE(receiver->SendMessage("Spawn", spawnNearOther));
    EXPECT_EQ(receiver->lastObject, nullptr);
    // A null object still fits an object parameter, so the second Spawn is made without complaint.
    EXPECT_TRUE(log->lines.empty());
}

TEST_F(MethodArgsTest, ArgumentsThatDoNotFitAreRefusedWithTheSignature) {
    // Kinds must match exactly as well as in number: in the last case the int 1 stands where Place
    // takes a float, and it is refused rather than converted.
    const struct {
        const char* method;
        ArgList args;
        const char* line;
    } cases[] = {
        {"Move", {}, "Receiver: 'Move' takes (text), given ()"},
        {"Move", {3}, "Receiver: 'Move' takes (text), given (int)"},
        {"Move", {"right", "left"}, "Receiver: 'Move' takes (text), given (text, text)"},
        {"Plain", {1.0f}, "Receiver: 'Plain' takes (), given (float)"},
        {"Place",
         {3, 1, true, 0},
         "Receiver: 'Place' takes (int, float, bool, int), given (int, "
         "int, bool, int)"},
    };
    for (const auto& c : cases) {
        log->lines.clear();
        EXPECT_FALSE(receiver->SendMessage(c.method, c.args)) << c.line;
        // The same list is tried as a delayed call. It must be refused now, when it is scheduled,
        // which gives the second log line.
        receiver->Invoke(c.method, 0.1f, c.args);
        EXPECT_FALSE(receiver->IsInvoking(c.method)) << c.line;
        ASSERT_EQ(log->lines.size(), 2u) << c.line;
        EXPECT_EQ(log->lines[0].text, c.line);
    }
    // Runs well past the 0.1 s delay, so a call that had been kept in spite of the error would
    // show up here.
    StepSeconds(0.5f);
    EXPECT_TRUE(receiver->calls.empty());
}

TEST_F(MethodArgsTest, DelayedCallsKeepTheirArguments) {
    receiver->Invoke("Move", 0.1f, {"left"});
    // Due at 0.05 s and 0.15 s, on either side of the two calls at 0.1 s; the next would be at
    // 0.25 s, after the 0.2 s stepped. Move and Plain share a due time and run in the order they
    // were scheduled.
    receiver->InvokeRepeating("Place", 0.05f, 0.1f, {2, 0.5f, false, Side::Left});
    receiver->Invoke("Plain", 0.1f);
    StepSeconds(0.2f);
    EXPECT_EQ(receiver->calls, (std::vector<std::string>{"Place 2 0.5 false 0", "Move left",
                                                         "Plain", "Place 2 0.5 false 0"}));
}

// A button wired in a template with its arguments; the object argument points into each copy.
constexpr const char* kPad = R"({
  "name": "Pad",
  "components": [{"type": "Receiver"}],
  "children": [
    {"name": "Marker"},
    {"name": "Right", "components": [{"type": "Button", "onClick": [
      {"target": {"ref": ""}, "method": "Move", "args": ["right"]},
      {"target": {"ref": ""}, "method": "Spawn",
       "args": ["Knight", [1, 0, 2], [0, 90, 0], [0, 1, 0], {"ref": "Marker"}]},
      {"target": {"ref": ""}, "method": "Plain"}
    ]}]}
  ]
})";

TEST_F(MethodArgsTest, TemplatesWireCallsWithArgumentsIntoEachCopy) {
    Object* proto = Resources::LoadFromText(kPad, "pad");
    // If loading fails, the first log line explains why. The check for an empty log keeps the
    // message itself from reading past the end.
    ASSERT_NE(proto, nullptr) << (log->lines.empty() ? "" : log->lines[0].text);
    Object* pad = Instantiate(proto);
    // The button sits on the child named Right, while its calls go to the Receiver on the root of
    // the copy, in the order they are wired.
    pad->transform().Find("Right")->gameObject().GetComponent<Button>()->Press();
    auto* r = pad->GetComponent<Receiver>();
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Move right", "Spawn Knight 1 0 2", "Plain"}));
    // The reference must lead to the Marker of this copy, not to the one in the prototype.
    EXPECT_EQ(r->lastObject, &pad->transform().Find("Marker")->gameObject());
    // The template gives three numbers for the colour, and the alpha is filled in as 1.
    EXPECT_EQ(r->lastTint, Color(0, 1, 0, 1));
    // The template's [0, 90, 0] is read as angles in degrees. A turn of 90 about Y takes the Z
    // axis to the X axis, hence x near 1 and z near 0; the tolerance allows for rounding in the
    // rotation.
    const glm::vec3 forward = r->lastTurn * glm::vec3(0, 0, 1);  // a quarter turn about Y
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
}

TEST_F(MethodArgsTest, WiredArgumentsThatDoNotFitStopTheLoadNamingTheMethod) {
    // The expected text names the method's signature or the argument at fault, with arguments
    // counted from 0.
    const struct {
        const char* call;
        const char* says;
    } cases[] = {
        {R"("method": "Move")", "Move(text) takes 1 argument, given 0"},
        {R"("method": "Move", "args": [3])", "Move(text), argument 0: expected a text"},
        {R"("method": "Move", "args": "right")", "Move(text) takes 1 argument, given \"right\""},
        {R"("method": "Plain", "args": [1])", "Plain() takes 0 arguments, given 1"},
        {R"("method": "Place", "args": [1.5, 1, true, 0])",
         "Place(int, float, bool, int), argument 0: expected a number with no fraction"},
        {R"("method": "Spawn", "args": ["a", [1, 2], [0, 0, 0], [1, 1, 1], null])",
         "argument 1: expected an array of 3 numbers"},
        {R"("method": "Count", "args": [{"ref": "Nowhere"}])", "Count(object), argument 0:"},
    };
    for (const auto& c : cases) {
        log->lines.clear();
        // Wraps each case in the same object, which holds both the Receiver and a Button, so the
        // wired call is the only thing that differs.
        const std::string text =
            std::string(R"({"components": [{"type": "Receiver"}, {"type": "Button", "onClick": )"
                        R"([{"target": {"ref": ""}, )") +
            c.call + "}]}]}";
        EXPECT_EQ(Resources::LoadFromText(text, "bad"), nullptr) << c.call;
        // Loading stops with a single line, so a template with a bad call does not yield a
        // half-wired object.
        ASSERT_EQ(log->lines.size(), 1u) << c.call;
        // Searches within the line, because the full message may say more than the part given in
        // the table.
        EXPECT_NE(log->lines[0].text.find(c.says), std::string::npos) << log->lines[0].text;
    }
}

// Animation events carry their arguments by JSON shape; a call that does not fit the method
// is one log line and is never made.
TEST_F(MethodArgsTest, AnimationEventsCallWithTheirArguments) {
    // With no signature at hand the kinds come from how the values are written: 0.5 becomes a
    // float, but the 1 in the last event becomes an int, which does not fit Place's second
    // parameter.
    constexpr const char* kUnit = R"({"name": "Unit", "components": [{"type": "Receiver"},
      {"type": "Animator", "controller": {"states": [{"name": "Walk", "length": 0.5,
        "loop": true, "events": [
          {"time": 0.2, "method": "Move", "args": ["left"]},
          {"time": 0.4, "method": "Place", "args": [2, 0.5, true, 1]},
          {"time": 0.6, "method": "Place", "args": [2, 1, true, 1]}]}]}}]})";
    Object* proto = Resources::LoadFromText(kUnit, "unit");
    // Unlike a badly wired button, an event that does not fit its method does not stop the load.
    ASSERT_NE(proto, nullptr) << (log->lines.empty() ? "" : log->lines[0].text);
    auto* r = Instantiate(proto)->GetComponent<Receiver>();
    // The state lasts 0.5 s and loops, so the two events that fit run twice each.
    StepSeconds(1.0f);  // two cycles
    EXPECT_EQ(r->calls, (std::vector<std::string>{"Move left", "Place 2 0.5 true 1", "Move left",
                                                  "Place 2 0.5 true 1"}));
    // The misfit is reported once, not again for each cycle.
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_NE(log->lines[0].text.find("animation event 'Place' of state 'Walk': 'Place' takes "
                                      "(int, float, bool, int), given (int, int, bool, int)"),
              std::string::npos)
        << log->lines[0].text;

    // An argument that is an array of one number has no kind to stand for, so here the load itself
    // fails, before there is a method to compare with.
    EXPECT_EQ(Resources::LoadFromText(R"({"components": [{"type": "Animator", "controller":
        {"states": [{"name": "A", "events": [{"time": 0, "method": "Move", "args": [[1]]}]}]}}]})",
                                      "bad"),
              nullptr);
}

}  // namespace
}  // namespace sf
