// Widget events: calls wired in templates reach a method by name, a bad name stops the load
// with a clear line, and code listeners run after them with the event's arguments.
#include "platform/core/resources.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace sf::test {
namespace {

// Counts how often an event reaches it by method name and, if given a list, notes when. The tests
// load a menu template whose button names that method, make copies, and press the button by
// pointer or from code. Wiring is checked while the template loads, so a bad name or shape yields
// a null prototype and one log line, whereas a target lost later is reported when the event is
// invoked.
class UiWiredTarget : public Component {
    SF_COMPONENT(UiWiredTarget)
  public:
    int plays = 0;
    // Not owned and null unless a test sets it. The list must outlive the presses that write to
    // it.
    std::vector<std::string>* order = nullptr;
    void OnBattlePlay() {
        ++plays;
        if (order) order->push_back("wired");
    }
    template <class R>
    void Describe(R& r) {
        // Publishes the method under the text that templates and AddPersistentCall use; without
        // this entry the name could not be found.
        r.Method("OnBattlePlay", &UiWiredTarget::OnBattlePlay);
    }
};
SF_REGISTER(UiWiredTarget);

constexpr const char* kMenu = R"({
  "name": "Menu",
  "components": [{"type": "Canvas"}, {"type": "UiWiredTarget"}],
  "children": [{
    "name": "Play",
    "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
       "sizeDelta": [100, 50]},
      {"type": "Image"},
      {"type": "Button", "onClick": [{"target": {"ref": ""}, "method": "METHOD"}]}
    ]
  }]
})";

// Fills the method name into the menu text. The search is case-sensitive, so it skips the
// lower-case "method" key and finds the placeholder; 6 is the placeholder's length. The
// placeholder has to occur in the text, since replace() throws when given npos as the position.
std::string MenuWith(const std::string& method) {
    std::string text = kMenu;
    text.replace(text.find("METHOD"), 6, method);
    return text;
}

class UIEventTest : public UITest {};

TEST_F(UIEventTest, AWiredClickCallsTheMethodByNameOnTheCopy) {
    Object* proto = Resources::LoadFromText(MenuWith("OnBattlePlay"), "menu");
    ASSERT_NE(proto, nullptr);
    Object* a = Instantiate(proto);
    Object* b = Instantiate(proto);
    std::vector<std::string> order;
    // Set on the first copy alone, so presses on the second leave no mark in the list.
    a->GetComponent<UiWiredTarget>()->order = &order;
    Button* play = a->transform().Find("Play")->gameObject().GetComponent<Button>();
    play->onClick.AddListener([&] { order.push_back("code"); });

    Click({10.0f, 10.0f});  // both menus overlap; the later copy is on top
    Button* playB = b->transform().Find("Play")->gameObject().GetComponent<Button>();
    playB->Press();
    play->Press();
    // The click and playB->Press() both go to the second copy, which makes 2, and the first gets
    // the one direct press. The prototype stays at 0, so each copy's wiring points at its own
    // target and not back at the original.
    EXPECT_EQ(a->GetComponent<UiWiredTarget>()->plays, 1);
    EXPECT_EQ(b->GetComponent<UiWiredTarget>()->plays, 2);
    EXPECT_EQ(proto->GetComponent<UiWiredTarget>()->plays, 0);
    EXPECT_EQ(order, (std::vector<std::string>{"wired", "code"}));
}

TEST_F(UIEventTest, AnUnknownMethodStopsTheLoadWithOneClearLine) {
    EXPECT_EQ(Resources::LoadFromText(MenuWith("OnBattlPlay"), "menu"), nullptr);
    ASSERT_EQ(log->lines.size(), 1u);
    const std::string& line = log->lines[0].text;
    EXPECT_NE(line.find("menu"), std::string::npos) << line;
    EXPECT_NE(line.find("Button.onClick"), std::string::npos) << line;
    EXPECT_NE(line.find("'Menu' has no method 'OnBattlPlay'"), std::string::npos) << line;
    EXPECT_NE(line.find("UiWiredTarget"), std::string::npos) << line;  // where it looked
}

TEST_F(UIEventTest, BadWiringShapesAreRejected) {
    // In turn: a single object where a list is expected, a call without a target, a target that
    // cannot be found, and a key that is not known.
    const char* bad[] = {
        R"("onClick": {"target": {"ref": ""}, "method": "OnBattlePlay"})",
        R"("onClick": [{"method": "OnBattlePlay"}])",
        R"("onClick": [{"target": {"ref": "Nowhere"}, "method": "OnBattlePlay"}])",
        R"("onClick": [{"target": {"ref": ""}, "method": "OnBattlePlay", "argument": 3}])",
    };
    for (const char* field : bad) {
        log->lines.clear();
        // The component does have OnBattlePlay, so a rejection can come from the shape of the
        // wiring and not from the method name.
        const std::string text =
            std::string(R"({"components": [{"type": "UiWiredTarget"}, {"type": "Button", )") +
            field + "}]}";
        EXPECT_EQ(Resources::LoadFromText(text, "bad"), nullptr) << field;
        EXPECT_EQ(log->lines.size(), 1u) << field;
    }
}

TEST_F(UIEventTest, CallsToATargetThatIsGoneOrLacksTheMethodAreLogged) {
    Object* controller = Object::Create("Controller");
    controller->AddComponent<UiWiredTarget>();
    Button* b = MakeButton(&MakeCanvas()->gameObject(), "Play", {0, 0, 10, 10}, nullptr);
    // The name is checked when the call is added. A refused call is not kept, so the press below
    // runs the good one alone.
    EXPECT_FALSE(b->onClick.AddPersistentCall(controller, "Nope"));
    EXPECT_TRUE(log->Contains("'Play' onClick: 'Controller' has no method 'Nope'"));
    EXPECT_TRUE(b->onClick.AddPersistentCall(controller, "OnBattlePlay"));
    b->Press();
    EXPECT_EQ(controller->GetComponent<UiWiredTarget>()->plays, 1);

    World::Destroy(controller);
    Step();
    // The button outlives its target. Invoking the event has to notice that the controller was
    // destroyed and log it instead of calling into it.
    b->Press();
    EXPECT_TRUE(log->Contains("'Play' onClick: the target of 'OnBattlePlay' is gone"));
}

TEST_F(UIEventTest, RemoveAllListenersSilencesWiredCallsToo) {
    Object* menu = Instantiate(Resources::LoadFromText(MenuWith("OnBattlePlay"), "menu"));
    Button* play = menu->transform().Find("Play")->gameObject().GetComponent<Button>();
    int code = 0;
    play->onClick.AddListener([&] { ++code; });
    // Clears both kinds of call at once: the one wired by the template and the one just added from
    // code.
    play->onClick.RemoveAllListeners();
    Click({10.0f, 10.0f});
    EXPECT_EQ(menu->GetComponent<UiWiredTarget>()->plays, 0);
    EXPECT_EQ(code, 0);
}

TEST_F(UIEventTest, ListenersGetTheArgumentsAndChangesApplyFromTheNextInvoke) {
    UIEvent<float> changed;
    std::vector<float> seen;
    // Declared ahead of the listener because the lambda captures it by reference and needs the id
    // that AddListener returns only afterwards.
    UIEventBase::ListenerId first = 0;
    first = changed.AddListener([&](float v) {
        seen.push_back(v);
        changed.RemoveListener(first);
        changed.AddListener([&](float w) { seen.push_back(-w); });
    });
    // During this call the listener removes itself and adds one that stores the negated value. The
    // new one must not run yet, or -0.25 would follow 0.25 in the list.
    changed.Invoke(0.25f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f}));
    // Now the first listener is gone and the added one runs alone, storing -0.5.
    changed.Invoke(0.5f);
    EXPECT_EQ(seen, (std::vector<float>{0.25f, -0.5f}));
}

}  // namespace
}  // namespace sf::test
