// Where a click lands: the top-most raycast target decides, groups can let the pointer through
// or lock their widgets, and a widget that does not react still keeps the click from what lies
// beneath it.
#include "platform/input/scripted_input.h"
#include "platform/ui/pointer_input.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace sf::test {
namespace {

// Sends pointer presses, moves and releases into a canvas and checks which button's counter moves,
// what EventSystem reports as selected or under the pointer, and which state a button shows. The
// tests build widgets under root, drive the pointer with Click, Press, Move and Release, then read
// counters that live on the test's stack and are handed to MakeButton by address. Selection and
// the pointer-over answer are kept by EventSystem between events, so the order of pointer calls
// within a test matters. The last test swaps the direct pointer calls for a scripted mouse that is
// read as frames are stepped.
class EventSystemTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        canvas = MakeCanvas();
        root = &canvas->gameObject();
    }
    // Neither pointer is owned here. A test that resets the world has to fill both again before it
    // builds widgets, as the panel cases below do.
    Canvas* canvas = nullptr;
    Object* root = nullptr;
    // Lies within the {100, 100, 200, 200} rectangle used by many tests, which runs from 100 to
    // 300 on both axes.
    const glm::vec2 kInside{150.0f, 150.0f};
};

TEST_F(EventSystemTest, TheLaterSiblingIsOnTopAndTakesTheClick) {
    int under = 0, over = 0;
    // The two squares overlap from 120 to 300, so (150, 150) is inside both while (110, 110) is
    // inside the first alone.
    MakeButton(root, "Under", {100, 100, 200, 200}, &under);
    MakeButton(root, "Over", {120, 120, 200, 200}, &over);
    Click(kInside);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(under, 0);
    Click({110.0f, 110.0f});  // only the lower one is there
    EXPECT_EQ(under, 1);
    EXPECT_EQ(over, 1);
}

TEST_F(EventSystemTest, AHigherSortingOrderIsOnTopWhateverTheCreationOrder) {
    int front = 0, back = 0;
    // The popup is made first on purpose: by creation order the later canvas would cover it, so a
    // click on Front shows that sorting order 5 beats 0.
    Canvas* popup = MakeCanvas("Popup", 5);
    MakeButton(&popup->gameObject(), "Front", {100, 100, 200, 200}, &front);
    Canvas* later = MakeCanvas("Later", 0);
    MakeButton(&later->gameObject(), "Back", {100, 100, 200, 200}, &back);
    Click(kInside);
    EXPECT_EQ(front, 1);
    EXPECT_EQ(back, 0);
    popup->SetEnabled(false);  // a disabled canvas neither draws nor takes the pointer
    Click(kInside);
    EXPECT_EQ(back, 1);
}

TEST_F(EventSystemTest, BlockingPanelsAndGroupsDecideWhetherTheClickGetsThrough) {
    struct Case {
        const char* what;
        bool panelActive;
        bool groupBlocks;
        bool imageTakesPointer;
        int expectedClicks;
    };
    const Case cases[] = {
        {"an image over the button swallows the click", true, true, true, 0},
        {"a group that does not block lets it through", true, false, true, 1},
        {"an image that is no raycast target lets it through", true, true, false, 1},
        {"a hidden panel lets it through", false, true, true, 1},
    };
    for (const Case& k : cases) {
        // Each case rebuilds the canvas and the button from scratch. Otherwise the window of the
        // previous case would still lie over the button and decide the result.
        World::Reset();
        canvas = MakeCanvas();
        root = &canvas->gameObject();
        int clicks = 0;
        MakeButton(root, "Button", {100, 100, 200, 200}, &clicks);
        // Created after the button, so this full-screen window is on top of it. The group sits on
        // the window and the image on its child, which shows that the group's setting reaches down
        // to the backdrop.
        Object* window = Widget(root, "Window", {0, 0, 800, 600});
        window->AddComponent<CanvasGroup>()->SetBlocksRaycasts(k.groupBlocks);
        Panel(window, "Backdrop", {0, 0, 800, 600})->SetRaycastTarget(k.imageTakesPointer);
        window->SetActive(k.panelActive);
        Click(kInside);
        EXPECT_EQ(clicks, k.expectedClicks) << k.what;
        // True in every case: when the backdrop lets the pointer through, the button beneath is
        // hit instead.
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), true) << k.what;  // the button is
    }
}

TEST_F(EventSystemTest, AWidgetThatDoesNotReactGetsNoClickAndShieldsWhatIsBeneath) {
    int under = 0, over = 0;
    MakeButton(root, "Under", {100, 100, 200, 200}, &under);
    Button* top = MakeButton(root, "Over", {100, 100, 200, 200}, &over);
    // Both buttons cover the same square, so a count in under would mean the click had fallen
    // through the locked one.
    top->interactable = false;
    Click(kInside);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(under, 0);
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr) << "nor is it selected";
    top->Press();  // from code too
    EXPECT_EQ(over, 0);

    top->interactable = true;
    // The button's own flag is true again, so the group on the same object is now the sole reason
    // for it to be locked. Press() from code has to respect that as well.
    top->gameObject().AddComponent<CanvasGroup>()->interactable = false;
    Click(kInside);
    top->Press();
    EXPECT_EQ(over, 0);
    EXPECT_EQ(top->currentState(), SelectionState::Disabled);

    top->SetEnabled(false);  // a switched-off button is no handler: its image still blocks
    Click(kInside);
    EXPECT_EQ(under, 0);
}

TEST_F(EventSystemTest, AGroupThatIsNotInteractableLocksEveryButtonBelowIt) {
    int a = 0, b = 0;
    // The bar covers x from 0 to 800. A takes 0 to 100, and B, placed at 0 inside a parent that
    // starts at 100, takes 100 to 200; the clicks at x 50 and 150 therefore hit one button each.
    Object* bar = Widget(root, "Bar", {0, 0, 800, 100});
    auto* group = bar->AddComponent<CanvasGroup>();
    group->interactable = false;
    MakeButton(bar, "A", {0, 0, 100, 100}, &a);
    Object* nested = Widget(bar, "Nested", {100, 0, 100, 100});
    MakeButton(nested, "B", {0, 0, 100, 100}, &b);
    Click({50.0f, 50.0f});
    Click({150.0f, 50.0f});
    // B has no group on its direct parent yet, so its lock comes from the bar two levels up.
    EXPECT_EQ(a + b, 0);

    // A group that ignores the ones above frees its own branch only.
    nested->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    // The same two clicks again: the lookup for B now stops at the nested group, while A still
    // finds the locked bar.
    Click({50.0f, 50.0f});
    Click({150.0f, 50.0f});
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(EventSystemTest, AClickNeedsDownAndUpOnTheSameWidget) {
    int a = 0, b = 0;
    MakeButton(root, "A", {0, 0, 100, 100}, &a);
    MakeButton(root, "B", {200, 0, 100, 100}, &b);
    // A spans x from 0 to 100 and B from 200 to 300. The press lands on A and the release on B, so
    // neither has both halves of a click.
    Press({50.0f, 50.0f});
    // The flag is true for moves made between a press and its release; the hover moves in later
    // tests pass false.
    Move({250.0f, 50.0f}, true);
    Release({250.0f, 50.0f});
    EXPECT_EQ(a + b, 0);

    Press({50.0f, 50.0f});
    Move({250.0f, 50.0f}, true);  // out and back in again still counts
    Move({60.0f, 50.0f}, true);
    Release({60.0f, 50.0f});
    EXPECT_EQ(a, 1);
}

TEST_F(EventSystemTest, ALabelOnAButtonPassesItsClickToTheButton) {
    int clicks = 0;
    Button* b = MakeButton(root, "Play", {100, 100, 200, 200}, &clicks);
    // The label gets no rectangle of its own and so covers its parent's, which puts it in front of
    // the button over the whole area.
    Object* label = Object::Create("Label", &b->gameObject());
    label->AddComponent<Text>()->text = "Play";
    Click(kInside);
    EXPECT_EQ(clicks, 1);
    // A raycast result has two parts: the object that was hit, here the label, and the handler
    // found by going up from it, here the parent's button.
    EXPECT_EQ(EventSystem::Raycast(kInside).object, label);
    EXPECT_EQ(EventSystem::Raycast(kInside).handler, b);

    int labelClicks = 0;
    // The label now carries a nearer button than its parent. Because it is switched off, the
    // search for a handler has to pass over it and still end at the outer one, taking clicks from
    // 1 to 2.
    Button* own = label->AddComponent<Button>();
    own->onClick.AddListener([&] { ++labelClicks; });
    own->SetEnabled(false);  // a switched-off button is no handler
    Click(kInside);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(labelClicks, 0);
}

TEST_F(EventSystemTest, PointerOverTheInterface) {
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "before any pointer";
    Image* panel = Panel(root, "Panel", {100, 100, 200, 200});
    struct Case {
        const char* what;
        glm::vec2 pointer;
        bool expected;
    };
    // The panel runs from 100 to 300, so a pointer at exactly 100 counts as over it and one at x
    // 350 does not.
    const Case cases[] = {
        {"over the panel", kInside, true},
        {"on its edge", {100.0f, 100.0f}, true},
        {"beside it", {350.0f, 150.0f}, false},
    };
    for (const Case& k : cases) {
        Move(k.pointer, false);
        EXPECT_EQ(EventSystem::IsPointerOverGameObject(), k.expected) << k.what;
    }
    Move(kInside, false);
    panel->gameObject().AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    // The answer is stored when a pointer event is handled and is not worked out again on each
    // query. The changed group shows up after the next Move.
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject()) << "as it was when the pointer came in";
    Move(kInside, false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "a group that lets it through";
    // Blocking is restored first so that the inactive canvas alone can explain the false result
    // below.
    panel->gameObject().GetComponent<CanvasGroup>()->SetBlocksRaycasts(true);
    canvas->gameObject().SetActive(false);
    Move(kInside, false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject()) << "inactive canvas";
}

TEST_F(EventSystemTest, APressThatHidesTheInterfaceStaysOverItForTheRestOfTheFrame) {
    Button* close = MakeButton(root, "Close", {100, 100, 200, 200}, nullptr);
    // The listener hides the very button whose click is running, so the event code must cope with
    // its target going inactive in the middle of a call.
    close->onClick.AddListener([&] { close->gameObject().SetActive(false); });
    Click(kInside);
    EXPECT_FALSE(close->gameObject().activeSelf());
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject()) << "the world must not take this tap";
    // A fresh pointer event raycasts again, finds the button gone and replaces the answer kept
    // from the click.
    Move(kInside, false);
    EXPECT_FALSE(EventSystem::IsPointerOverGameObject());
}

TEST_F(EventSystemTest, ThePressedButtonIsSelectedWhileItsClickRuns) {
    Object* seen = nullptr;
    Button* b = MakeButton(root, "Bar button", {0, 0, 100, 100}, nullptr);
    // Reads the selection from inside the click. This pins the order: the button must be selected
    // before its listeners run, not after.
    b->onClick.AddListener([&] { seen = EventSystem::currentSelectedGameObject(); });
    Click({50.0f, 50.0f});
    EXPECT_EQ(seen, &b->gameObject());
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), &b->gameObject());

    Click({500.0f, 500.0f});  // a press on nothing drops the selection
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
    EventSystem::SetSelectedGameObject(&b->gameObject());
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), &b->gameObject());
    World::Destroy(&b->gameObject());
    // The step lets a frame pass after the destruction. The selection must then read as null and
    // not as a pointer to the destroyed object.
    Step();
    EXPECT_EQ(EventSystem::currentSelectedGameObject(), nullptr);
}

TEST_F(EventSystemTest, TheTintShowsTheStateWithoutTouchingTheImageColour) {
    Button* b = MakeButton(root, "Button", {0, 0, 100, 100}, nullptr);
    Image* image = b->GetComponent<Image>();
    // Differs from every state colour below, so a tint written into image->color by mistake would
    // fail the 0.7 check.
    image->color = {0.7f, 0.7f, 0.7f, 1.0f};  // the game's own grey
    b->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1.0f};
    b->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1.0f};
    b->colors.selectedColor = {0.8f, 0.8f, 0.8f, 1.0f};
    b->colors.disabledColor = {0.3f, 0.3f, 0.3f, 0.5f};
    struct Phase {
        const char* what;
        std::function<void()> act;
        SelectionState state;
        float tint;
    };
    // The phases run in order on one button and build on each other. The release at (500, 500)
    // needs the press before it: the press selected the button, and with the pointer gone from it,
    // Selected shows instead of Highlighted. Switching it off then outranks the selection. The
    // normal colour is not set above, so its tint of 1.0 is the default.
    const Phase steps[] = {
        {"untouched", [] {}, SelectionState::Normal, 1.0f},
        {"pointer over",
         [] {
             Move({50, 50}, false);
         },
         SelectionState::Highlighted, 0.9f},
        {"held down",
         [] {
             Press({50, 50});
         },
         SelectionState::Pressed, 0.5f},
        {"released beside",
         [] {
             Release({500, 500});
         },
         SelectionState::Selected, 0.8f},
        {"switched off", [b] { b->interactable = false; }, SelectionState::Disabled, 0.3f},
    };
    for (const Phase& s : steps) {
        s.act();
        // Brings the tint up to date with the state at once, since no frame is stepped in this
        // test.
        Selectable::RefreshAll();
        EXPECT_EQ(b->currentState(), s.state) << s.what;
        EXPECT_FLOAT_EQ(image->tint().r, s.tint) << s.what;
        EXPECT_FLOAT_EQ(image->color.r, 0.7f) << s.what;
    }
}

TEST_F(EventSystemTest, TheInputSystemsMouseDrivesTheInterfaceThroughTheFrameLoop) {
    int clicks = 0;
    MakeButton(root, "Button", {100, 100, 200, 200}, &clicks);
    ScriptedInput in;
    Input::SetSource(&in);
    EventSystem::SetPointerSource(&PointerStateFromInput);
    // Scripts the mouse frame by frame: the first step sees the move, the second the button going
    // down, and the third its release, which completes the click.
    in.MoveMouse(kInside).Next().Click(0);
    Step();
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Step();
    EXPECT_EQ(clicks, 0) << "down only";
    Step();
    EXPECT_EQ(clicks, 1);
    // The source is a local object, so Input has to let go of its address before the test returns.
    Input::Reset();
}

}  // namespace
}  // namespace sf::test
