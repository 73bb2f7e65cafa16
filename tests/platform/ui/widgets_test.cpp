// Sliders, toggles and drop-downs: values kept in range, change events only on change, and
// the pointer working them.
#include <cmath>
#include <limits>

#include "platform/core/resources.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "ui_fixture.h"

namespace sf::test {
namespace {

class WidgetsTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        // The canvas comes after the base set-up, which fixes the screen at 800 × 600. Its
        // reference resolution is the same, so the numbers in these tests are pixels as well.
        root = &MakeCanvas()->gameObject();
    }
    Object* root = nullptr;
};

TEST_F(WidgetsTest, SliderValuesStayInRangeAndWholeWhenAsked) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In the range 0.5 to 4.5, 4.6 has to give 4: rounding alone would give 5, and bounding alone
    // 4.5, which is not whole. NaN compares false with both limits, so a plain comparison would
    // let it through; it must become the minimum.
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f},
        {0, 1, false, 1.5f, 1.0f},
        {0, 1, false, -2.0f, 0.0f},
        {0, 10, true, 3.4f, 3.0f},
        {0, 10, true, 3.6f, 4.0f},
        {0, 10, true, 12.0f, 10.0f},
        {0.5f, 4.5f, true, 0.6f, 1.0f},  // whole numbers inside the range
        {0.5f, 4.5f, true, 4.6f, 4.0f},
        {5, 1, false, 7.0f, 5.0f},  // a reversed range still bounds
                                    // it
        {0, 1, false, nan, 0.0f},
    };
    Slider* s = Widget(root, "Slider", {0, 0, 200, 20})->AddComponent<Slider>();
    for (const Case& k : cases) {
        // One slider serves all the cases, so all three settings are written before SetValue,
        // which has to apply them to the new value.
        s->minValue = k.min;
        s->maxValue = k.max;
        s->wholeNumbers = k.whole;
        s->SetValue(k.set);
        EXPECT_FLOAT_EQ(s->value(), k.expected) << k.min << ".." << k.max << " set " << k.set;
    }
}

TEST_F(WidgetsTest, SliderReportsChangesOnlyAndMovesItsFill) {
    Object* o = Widget(root, "Volume", {100, 0, 200, 20});
    Object* fillArea = Widget(o, "Fill Area", {0, 0, 200, 20});
    auto* fill = Object::Create("Fill", fillArea)->AddComponent<RectTransform>();
    // With no size of its own the fill is exactly as large as its anchors make it: at 0.75 of the
    // 200 wide area it is 150 wide.
    fill->SetSizeDelta({0, 0});
    // Gives the pointer a graphic to hit; without one the press below would pass the slider by.
    o->AddComponent<Image>();
    auto* s = o->AddComponent<Slider>();
    s->fillRect = fill;
    std::vector<float> seen;
    s->onValueChanged.AddListener([&](float v) { seen.push_back(v); });

    s->SetValue(0.5f);
    s->SetValue(0.5f);
    // Moves the fill but must stay out of `seen`, as must the second 0.5, which changes nothing.
    s->SetValueWithoutNotify(0.75f);
    EXPECT_EQ(seen, (std::vector<float>{0.5f}));
    EXPECT_EQ(fill->anchorMax(), (glm::vec2{0.75f, 1.0f}));
    EXPECT_EQ(fill->screenRect(), (Rect{100, 0, 150, 20}));

    // The slider runs from x = 100 to 300, so 150 gives (150 - 100) / 200 = 0.25. The drag to 350
    // is held at 1, and the release there adds no further event.
    Press({150.0f, 10.0f});       // a quarter of the way along
    Move({350.0f, 10.0f}, true);  // dragged past the end
    Release({350.0f, 10.0f});
    EXPECT_EQ(seen, (std::vector<float>{0.5f, 0.25f, 1.0f}));

    s->direction = SliderDirection::RightToLeft;
    s->SetValue(0.25f);
    // Filled from the right, a quarter covers 0.75 to 1, so the lower anchor moves and not the
    // upper one.
    EXPECT_EQ(fill->anchorMin(), (glm::vec2{0.75f, 0.0f}));
}

TEST_F(WidgetsTest, ASliderFromATemplateSettlesItsValueIntoRange) {
    Object* proto = Resources::LoadFromText(R"({"components": [{"type": "RectTransform"},
        {"type": "Slider", "minValue": 1, "maxValue": 5, "wholeNumbers": true, "value": 9.7}]})",
                                            "slider");
    ASSERT_NE(proto, nullptr);
    Slider* s = Instantiate(proto)->GetComponent<Slider>();
    // 9.7 is bounded to 5, and (5 - 1) / (5 - 1) puts that at the very end of the slider.
    EXPECT_FLOAT_EQ(s->value(), 5.0f);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1.0f);
}

TEST_F(WidgetsTest, TogglesFlipOnClickAndAGroupKeepsOneOn) {
    auto* group = root->AddComponent<ToggleGroup>();
    std::vector<std::string> events;
    Toggle* t[3];
    Image* checks[3];
    for (int i = 0; i < 3; ++i) {
        Object* o = Widget(root, "T" + std::to_string(i), {i * 100.0f, 0, 50, 50});
        o->AddComponent<Image>();
        checks[i] = Object::Create("Check", o)->AddComponent<Image>();
        t[i] = o->AddComponent<Toggle>();
        t[i]->graphic = checks[i];
        // Set before the toggle joins the group and before the listener is added, so the set-up
        // itself leaves no events behind.
        t[i]->SetIsOnWithoutNotify(i == 0);
        t[i]->SetGroup(group);
        // i is captured by copy because the listener outlives the loop.
        t[i]->onValueChanged.AddListener(
            [&events, i](bool on) { events.push_back(std::to_string(i) + (on ? " on" : " off")); });
    }
    // T1 covers x from 100 to 150. The order of the events matters: the toggle that loses is
    // reported before the one that was clicked.
    Click({125.0f, 25.0f});
    EXPECT_EQ(events, (std::vector<std::string>{"0 off", "1 on"}));
    EXPECT_FLOAT_EQ(checks[0]->fade(), 0.0f);
    EXPECT_FLOAT_EQ(checks[1]->fade(), 1.0f);

    events.clear();
    Click({125.0f, 25.0f});  // the one that is on stays on
    EXPECT_TRUE(events.empty());
    // Only now may a click on the last toggle that is on leave the group with none.
    group->allowSwitchOff = true;
    Click({125.0f, 25.0f});
    EXPECT_EQ(events, (std::vector<std::string>{"1 off"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(WidgetsTest, AGroupSettlesWhatTheSceneSetUpWhenItStarts) {
    Object* proto = Resources::LoadFromText(R"({"components": [{"type": "ToggleGroup"}],
        "children": [
          {"name": "A", "components": [{"type": "Toggle", "isOn": false, "group": {"ref": ""}}]},
          {"name": "B", "components": [{"type": "Toggle", "isOn": true, "group": {"ref": ""}}]},
          {"name": "C", "components": [{"type": "Toggle", "isOn": true, "group": {"ref": ""}}]}
        ]})",
                                            "toggles");
    ASSERT_NE(proto, nullptr);
    Object* o = Instantiate(proto);
    // The group settles when it starts, which takes a frame. Without this step both B and C could
    // still be on.
    Step();
    auto on = [o](const char* n) {
        return o->transform().Find(n)->gameObject().GetComponent<Toggle>()->isOn();
    };
    // A shows that settling does not switch on what was off. Of the two that are on, the first in
    // child order stays.
    EXPECT_FALSE(on("A"));
    EXPECT_TRUE(on("B"));
    EXPECT_FALSE(on("C"));
}

class DropdownTest : public WidgetsTest {
  protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        // Fills the whole screen and is made first, so it lies under the drop-down and counts each
        // click that gets past it.
        MakeButton(root, "Beneath", {0, 0, 800, 600}, &beneathClicks);
        Object* o = Widget(root, "Shadows", {100, 400, 200, 30});
        o->AddComponent<Image>();
        caption = Object::Create("Label", o)->AddComponent<Text>();
        d = o->AddComponent<Dropdown>();
        d->captionText = caption;
        d->AddOptions({"Close fit", "Stable fit", "Off"});
        // Added after the options, so `chosen` holds only what a test itself brings about.
        d->onValueChanged.AddListener([this](int v) { chosen.push_back(v); });
    }
    Dropdown* d = nullptr;
    Text* caption = nullptr;
    std::vector<int> chosen;
    int beneathClicks = 0;
};

TEST_F(DropdownTest, TheValueStaysAnIndexAndTheCaptionShowsIt) {
    EXPECT_EQ(caption->text, "Close fit");
    // Past the end of three options, so it is held at 2, the last index, and reported as 2 and not
    // 7.
    d->SetValue(7);
    EXPECT_EQ(d->value(), 2);
    EXPECT_EQ(caption->text, "Off");
    d->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text, "Stable fit");
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    d->ClearOptions();
    EXPECT_EQ(d->value(), 0);
    EXPECT_EQ(caption->text, "");
}

TEST_F(DropdownTest, AClickOpensTheListAndARowChoosesIt) {
    // The drop-down covers x from 100 to 300 and y from 400 to 430.
    Click({150.0f, 410.0f});
    ASSERT_TRUE(d->isExpanded());
    // Each row is as high as the drop-down, so row 0 starts at 400 - 30 = 370 and row 1 at 340.
    // The click at y = 350 therefore lands in row 1.
    EXPECT_EQ(d->OptionRect(1), (Rect{100, 340, 200, 30}));  // rows hang below it
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    Click({150.0f, 350.0f});
    EXPECT_FALSE(d->isExpanded());
    EXPECT_EQ(d->value(), 1);
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    EXPECT_EQ(beneathClicks, 0);
}

TEST_F(DropdownTest, AClickBesideTheOpenListOnlyClosesIt) {
    Click({150.0f, 410.0f});
    // Beside both the drop-down and its rows. Beneath lies under the point but must not get this
    // click; the same click gets through once the list is closed.
    Click({600.0f, 100.0f});
    EXPECT_FALSE(d->isExpanded());
    EXPECT_TRUE(EventSystem::IsPointerOverGameObject());
    EXPECT_EQ(beneathClicks, 0);
    EXPECT_TRUE(chosen.empty());
    Click({600.0f, 100.0f});
    EXPECT_EQ(beneathClicks, 1);

    Click({150.0f, 410.0f});
    Click({150.0f, 410.0f});  // on the drop-down itself: closes it too
    EXPECT_FALSE(d->isExpanded());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(DropdownTest, TheListOpensUpwardsWhenThereIsNoRoomBelow) {
    // Three rows of 30 need 90 and only 30 is left below, so the list stands on the drop-down's
    // top edge at 60. Row 2 is then the lowest, at 60, and row 0 the highest, at 120: the options
    // still read downwards.
    d->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition({100, 30});
    EXPECT_EQ(d->OptionRect(0), (Rect{100, 120, 200, 30}));
    EXPECT_EQ(d->OptionRect(2), (Rect{100, 60, 200, 30}));
}

}  // namespace
}  // namespace sf::test
