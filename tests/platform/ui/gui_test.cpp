// The immediate-mode pass: boxes drawn from OnGUI are there after the frame, gone the frame
// they are not drawn, and carry their style, with the top-left coordinates turned round.
#include "platform/core/resources.h"
#include "ui_fixture.h"

namespace sf::test {
namespace {

// A component that asks for one box per frame from OnGUI while visible is set. The tests step the
// world so that OnGUI runs, then read the collected list from GUI::boxes(). The style reaches the
// box either by default or from a JSON template, through Describe and the registration below.
class UiSelectionBox : public Component {
    SF_COMPONENT(UiSelectionBox)
  public:
    GUIStyle rectangleStyle;
    bool visible = true;
    void OnGUI() override {
        if (visible) GUI::Box({10, 20, 100, 50}, "", rectangleStyle);
    }
    template <class R>
    void Describe(R& r) {
        r("rectangleStyle", rectangleStyle);
    }
};
// Lets the template text further down create this component by its type name.
SF_REGISTER(UiSelectionBox);

class GUITest : public UITest {};

TEST_F(GUITest, BoxesAreCollectedPerFrameAndClearedBeforeTheNext) {
    auto* box = Object::Create("Manager")->AddComponent<UiSelectionBox>();
    Step();
    ASSERT_EQ(GUI::boxes().size(), 1u);
    // A reference into the list of this frame; it is read before the next Step, which rebuilds
    // that list.
    const GUIBox& b = GUI::boxes()[0];
    EXPECT_EQ(b.rect, (Rect{10, 20, 100, 50}));
    EXPECT_EQ(b.screenRect, (Rect{10, 530, 100, 50}));  // 600 − 20 − 50
    Step(3);
    EXPECT_EQ(GUI::boxes().size(), 1u) << "one frame's boxes, not an accumulation";
    box->visible = false;
    Step();
    EXPECT_TRUE(GUI::boxes().empty());
    // Made visible again so that the disabled component is the one reason left for an empty list.
    box->visible = true;
    box->SetEnabled(false);
    Step();
    EXPECT_TRUE(GUI::boxes().empty());
}

TEST_F(GUITest, ABoxStyleComesFromATemplateAndNegativeSizesAreTurnedRound) {
    Object* proto = Resources::LoadFromText(R"({"components": [{"type": "UiSelectionBox",
        "rectangleStyle": {"backgroundColor": [0, 1, 0, 0.25], "border": {"left": 2, "top": 3},
                           "textColor": [1, 0, 0], "alignment": 4}}]})",
                                            "box");
    ASSERT_NE(proto, nullptr);
    Instantiate(proto);
    Step();
    ASSERT_EQ(GUI::boxes().size(), 1u);
    // The template gives the text colour three numbers, so the expected alpha of 1 is filled in,
    // and alignment 4 is read as MiddleCenter.
    const GUIStyle& s = GUI::boxes()[0].style;
    EXPECT_EQ(s.backgroundColor, (Color{0, 1, 0, 0.25f}));
    EXPECT_EQ(s.border.left, 2);
    EXPECT_EQ(s.border.top, 3);
    EXPECT_EQ(s.textColor, (Color{1, 0, 0, 1}));
    EXPECT_EQ(s.alignment, TextAnchor::MiddleCenter);

    // A drag to the left and down: x 100 with width -40 covers 60 to 100, and y 100 with height
    // -30 covers 70 to 100, hence {60, 70, 40, 30}.
    GUI::Box({100, 100, -40, -30}, "drag");
    EXPECT_EQ(GUI::boxes().back().rect, (Rect{60, 70, 40, 30}));
    EXPECT_EQ(GUI::boxes().back().text, "drag");
}

}  // namespace
}  // namespace sf::test
