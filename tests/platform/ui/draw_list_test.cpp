// What a renderer walks: canvases bottom first, each canvas's objects in hierarchy order, with
// screen rectangles, final colours, pictures, fill amounts, texts and outlines.
#include "platform/ui/draw_list.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/outline.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace sf::test {
namespace {

// Builds small canvases, collects the draw list and compares it with what should be painted, in
// order. Collecting turns canvas units into pixels, applies group alpha and the state of controls,
// and leaves out what would not be seen. The list is a snapshot, so the tests collect it again
// after each change.
class DrawListTest : public UITest {};

// An item without an object becomes "?", so it shows up as a plain mismatch in the comparison
// instead of a null access.
std::vector<std::string> Names(const std::vector<UIDrawItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.object ? i.object->name() : "?");
    return out;
}

TEST_F(DrawListTest, ItemsComeBottomFirstAcrossCanvasesAndHierarchy) {
    // Made first but with the higher order, so its popup must still come last. This shows that
    // canvases are sorted and not taken in order of creation.
    Canvas* top = MakeCanvas("Top", 3);
    Panel(&top->gameObject(), "Popup", {0, 0, 10, 10});
    Canvas* base = MakeCanvas("Base", 0);
    Image* window = Panel(&base->gameObject(), "Window", {0, 0, 100, 100});
    Panel(&window->gameObject(), "Window child", {0, 0, 10, 10});
    Panel(&base->gameObject(), "Later sibling", {0, 0, 10, 10});
    Image* hidden = Panel(&base->gameObject(), "Hidden", {0, 0, 10, 10});
    hidden->gameObject().SetActive(false);
    Panel(&base->gameObject(), "Clear", {0, 0, 10, 10})->color.a = 0.0f;  // a click blocker
    Object* label = Object::Create("Empty label", &base->gameObject());
    // The text is left empty, so there is nothing to draw and no item is expected.
    label->AddComponent<Text>();
    EXPECT_EQ(Names(CollectUIDrawList()),
              (std::vector<std::string>{"Window", "Window child", "Later sibling", "Popup"}));
}

TEST_F(DrawListTest, ItemsCarryWhatTheRendererNeeds) {
    Screen::width = 1600;
    Screen::height = 1200;  // two pixels per canvas unit
    Object* root = &MakeCanvas()->gameObject();
    Object* bar = Widget(root, "Gold bar", {10, 10, 100, 20});
    // The group's alpha is multiplied into the colours below: the image's alpha of 1 becomes 0.5,
    // and so does the outline's.
    bar->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Image* fill = bar->AddComponent<Image>();
    fill->color = {1.0f, 0.8f, 0.0f, 1.0f};
    fill->type = ImageType::Filled;
    // Above the full amount on purpose; the item must carry 1.
    fill->fillAmount = 1.7f;
    fill->sprite = "Sprites/None";
    auto* outline = bar->AddComponent<Outline>();
    outline->effectColor = {0, 0, 1, 1};
    outline->effectDistance = {2, -2};
    Text* gold = Object::Create("Gold text", bar)->AddComponent<Text>();
    gold->text = "120";
    gold->fontSize = 20;
    gold->alignment = TextAnchor::MiddleRight;

    auto items = CollectUIDrawList();
    ASSERT_EQ(items.size(), 2u);
    const UIDrawItem& image = items[0];
    EXPECT_EQ(image.kind, UIDrawKind::Image);
    // Position and size are both doubled: (10, 10, 100, 20) in canvas units becomes (20, 20, 200,
    // 40) in pixels. The font size, 20 to 40, and the outline distance, 2 to 4, follow the same
    // scale.
    EXPECT_EQ(image.rect, (Rect{20, 20, 200, 40}));
    EXPECT_EQ(image.color, (Color{1.0f, 0.8f, 0.0f, 0.5f}));
    EXPECT_EQ(image.imageType, ImageType::Filled);
    EXPECT_FLOAT_EQ(image.fillAmount, 1.0f);
    EXPECT_EQ(image.sprite.path(), "Sprites/None");
    EXPECT_TRUE(image.outline);
    EXPECT_EQ(image.outlineColor, (Color{0, 0, 1, 0.5f}));
    EXPECT_EQ(image.outlineDistance, (glm::vec2{4, -4}));
    const UIDrawItem& text = items[1];
    EXPECT_EQ(text.kind, UIDrawKind::Text);
    EXPECT_EQ(text.text, "120");
    EXPECT_FLOAT_EQ(text.fontSize, 40.0f);
    EXPECT_EQ(text.alignment, TextAnchor::MiddleRight);
    EXPECT_FALSE(text.outline) << "the outline is on the bar, not the label";

    outline->SetEnabled(false);
    EXPECT_FALSE(CollectUIDrawList()[0].outline);
}

TEST_F(DrawListTest, AButtonsStateTintsItsImageAndAnOpenListDrawsOnTop) {
    Object* root = &MakeCanvas()->gameObject();
    Button* b = MakeButton(root, "Button", {0, 0, 100, 100}, nullptr);
    b->interactable = false;
    EXPECT_EQ(CollectUIDrawList()[0].color, b->colors.disabledColor);
    b->transition = Transition::SpriteSwap;  // a picture per state instead of a tint
    b->spriteState.disabledSprite = "Sprites/ButtonOff";
    EXPECT_EQ(CollectUIDrawList()[0].sprite.path(), "Sprites/ButtonOff");
    // With SpriteSwap the disabled tint no longer applies, so the colour goes back to white
    // although the button is still disabled.
    EXPECT_EQ(CollectUIDrawList()[0].color, (Color{1, 1, 1, 1}));
    b->interactable = true;
    // Once the button is usable again the disabled picture goes away, and the image's own sprite
    // was never set.
    EXPECT_TRUE(CollectUIDrawList()[0].sprite.empty());

    Object* o = Widget(root, "Quality", {300, 300, 100, 20});
    o->AddComponent<Image>();
    auto* d = o->AddComponent<Dropdown>();
    d->AddOptions({"Low", "High"});
    d->SetValue(1);
    d->Show();
    auto items = CollectUIDrawList();
    // The button's image, the dropdown's image and one row for each of the two options. The rows
    // come last, which puts them on top.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[2].kind, UIDrawKind::ListRow);
    EXPECT_EQ(items[2].text, "Low");
    // The first row has the size of the box and sits one row height from it: 300 - 20 = 280.
    EXPECT_EQ(items[2].rect, (Rect{300, 280, 100, 20}));
    EXPECT_FALSE(items[2].chosen);
    // SetValue(1) picked the second option, "High", so only this row is marked.
    EXPECT_TRUE(items[3].chosen);
}

}  // namespace
}  // namespace sf::test
