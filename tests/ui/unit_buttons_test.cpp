/*
 * Assembles the battle's unit bar, order buttons and build slider by hand, field by field, and
 * checks what they show and what they change. Presses on the bar go through each Button's click
 * call to its ButtonSelectCharacter, and the outcome is read from the fixture's manager and the
 * selection frames. The order tests call the handlers directly and compare GameModel::PlayerTactic
 * with colours, rings and buttons. In each test the fields are filled before the first Step, so
 * the components start with their references in place.
 */
#include "battle/button_stats.h"
#include "model/location_info.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "support/formation_fixture.h"
#include "ui/button_select_character.h"
#include "ui/unit_actions_buttons.h"
#include "ui/units_select_ui.h"

namespace sf {
namespace {

class UnitButtonsTest : public test::FormationTest {
  protected:
    struct UnitButton {
        Object* root;
        ButtonSelectCharacter* select;
        Object* frame;
        Text* price;
    };
    // The index ties the button to its troop kind, and the click is wired by method name to the
    // button's own object, so Press runs OnPress there. The returned pointers spare the tests from
    // looking up the children.
    UnitButton AddUnitButton(int index) {
        Object* b = Object::Create("Unit " + std::to_string(index));
        b->AddComponent<Image>()->sprite = SpriteRef(std::string("Sprites/Unit"));
        Button* button = b->AddComponent<Button>();
        auto* select = b->AddComponent<ButtonSelectCharacter>();
        select->index = index;
        select->_unitSelectSquare = Object::Create("frame", b);
        select->_priceText = Object::Create("price", b)->AddComponent<Text>();
        button->onClick.AddPersistentCall(b, "OnPress");
        return {b, select, select->_unitSelectSquare.get(), select->_priceText.get()};
    }
    // A bar of kinds 0..3 unlocked at levels 1, 1, 4, 10.
    std::vector<UnitButton> AddBar() {
        std::vector<UnitButton> buttons;
        bar = Object::Create("Bar")->AddComponent<UnitsSelectUI>();
        bar->_lockedSprite = SpriteRef(std::string("Sprites/Locked"));
        bar->_unitUnlockLevel = {1, 1, 4, 10};
        // Both lists and the unlock levels are indexed by kind, so the buttons must be added in
        // the order 0 to 3.
        for (int i = 0; i < 4; ++i) {
            buttons.push_back(AddUnitButton(i));
            bar->_unitsButtons.push_back(buttons.back().root);
            bar->_unitsSelect.push_back(buttons.back().frame);
        }
        return buttons;
    }
    UnitsSelectUI* bar = nullptr;
};

TEST_F(UnitButtonsTest, KindsAboveTheLevelAreLockedForGood) {
    // Levels 3 and 4 lie on either side of kind 2's unlock level, so this also pins that reaching
    // the level exactly is enough.
    for (auto [level, locked] : {std::pair{3, true}, {4, false}}) {
        World::Reset();
        GameModel::SetLevel(level);
        AddProducer();
        auto buttons = AddBar();
        StepSeconds(0.1f);
        const UnitButton& b = buttons[2];  // unlocks at level 4
        Image* image = b.root->GetComponent<Image>();
        EXPECT_EQ(image->sprite.path(), locked ? "Sprites/Locked" : "Sprites/Unit") << level;
        EXPECT_EQ(image->color, locked ? Color(1, 1, 1, 0.5f) : Color(1, 1, 1, 1)) << level;
        EXPECT_EQ(b.price->gameObject().activeSelf(), !locked) << level;
        // The price text is filled in for a locked kind too; it is the text's object that is
        // switched off.
        EXPECT_EQ(b.price->text, std::to_string(PriceOf(2))) << level;
        EXPECT_TRUE(b.root->activeSelf());

        b.root->GetComponent<Button>()->Press();
        // A press on a locked kind leaves the selection at its starting value, 1.
        EXPECT_EQ(manager->selectedUnit, locked ? 1 : 2) << level;
        EXPECT_EQ(b.frame->activeSelf(), !locked) << level;
        EXPECT_FALSE(buttons[3].price->gameObject().activeSelf()) << "kind 3 opens at 10";
    }
}

TEST_F(UnitButtonsTest, PressingAKindSelectsItAndMovesTheFrame) {
    AddProducer();
    auto buttons = AddBar();
    // The starting selection reaches the frames during this step, before any press.
    Step();
    EXPECT_EQ(manager->selectedUnit, 1);
    for (size_t i = 0; i < buttons.size(); ++i)
        EXPECT_EQ(buttons[i].frame->activeSelf(), i == 1) << "kind 1 starts selected";
    buttons[0].root->GetComponent<Button>()->Press();
    EXPECT_EQ(manager->selectedUnit, 0);
    EXPECT_TRUE(log->Contains("index = 0"));
    for (size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(buttons[i].frame->activeSelf(), i == 0);
}

class OrderButtonsTest : public test::FormationTest {
  protected:
    void SetUp() override {
        FormationTest::SetUp();
        Build();
    }
    // Kept apart from SetUp so that a test can reset the world and make a fresh set. The click
    // calls are not wired here, hence the direct calls to the handlers in the tests.
    void Build() {
        Object* o = Object::Create("Orders");
        orders = o->AddComponent<UnitActionsButtons>();
        orders->_colorSelected = selected;
        orders->_colorSelectable = selectable;
        orders->_imageAttack = Object::Create("attack image")->AddComponent<Image>();
        orders->_imageDefense = Object::Create("defend image")->AddComponent<Image>();
        orders->_buttonAttack = Object::Create("attack")->AddComponent<Button>();
        orders->_buttonDefnse = Object::Create("defend")->AddComponent<Button>();
        orders->_circleAttack = Object::Create("attack ring");
        orders->_circleDefense = Object::Create("defend ring");
        orders->_showUnitActionsBackground = background = Object::Create("background");
    }
    // Exactly one order is in force: it has the selected colour, its ring shows and its button
    // takes no presses, while the other order has the reverse of all three.
    void ExpectInForce(bool attack) {
        EXPECT_EQ(orders->_imageAttack->color, attack ? selected : selectable);
        EXPECT_EQ(orders->_imageDefense->color, attack ? selectable : selected);
        EXPECT_EQ(orders->_circleAttack->activeSelf(), attack);
        EXPECT_EQ(orders->_circleDefense->activeSelf(), !attack);
        EXPECT_EQ(orders->_buttonAttack->interactable, !attack);
        EXPECT_EQ(orders->_buttonDefnse->interactable, attack);
    }
    const Color selected{1, 0.8f, 0, 1};
    const Color selectable{0.5f, 0.5f, 0.5f, 1};
    UnitActionsButtons* orders = nullptr;
    Object* background = nullptr;
};

TEST_F(OrderButtonsTest, TheOrderInForceIsColouredRingedAndInert) {
    // With no order given, the first step must show defence in force.
    Step();
    ExpectInForce(false);
    orders->OnSelectAttack();
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Attack);
    // No Step comes between the call and this check, so the handler itself has to update the
    // widgets at once.
    ExpectInForce(true);
    orders->OnSelectDefense();
    EXPECT_EQ(GameModel::PlayerTactic, TacticTypes::Defend);
    ExpectInForce(false);
}

TEST_F(OrderButtonsTest, TheDarkBackgroundFollowsTheLocation) {
    const LocationInfo dark("1_3", 0, 0, 0, 0, "", 6, 300, true);
    // Null stands for a battle without a location, which must leave the background hidden.
    for (const LocationInfo* loc : std::vector<const LocationInfo*>{nullptr, &dark}) {
        // Discards the set made by SetUp, so that the new one takes its first step with this
        // case's location already in the model.
        World::Reset();
        Build();
        GameModel::LocationInfo = loc;
        Step();
        EXPECT_EQ(background->activeSelf(), loc != nullptr);
    }
}

TEST_F(UnitButtonsTest, StatsPanelIsHiddenAndTheSliderFollowsTheBuild) {
    AddProducer();
    Object* b = Object::Create("bar button");
    Object* stats = Object::Create("Stats", b);
    // The component is given no reference to the panel, so it has to find the Stats child itself.
    b->AddComponent<buttonStats>();
    auto* progress = b->AddComponent<CharacterBuildSliderProgress>();
    progress->_slider = Object::Create("slider", b)->AddComponent<Slider>();
    Step();
    EXPECT_FALSE(stats->activeSelf());
    // With 1 of 4 seconds remaining, 3 are done: (4 - 1) / 4 = 0.75. The slider picks this up on
    // the next step.
    manager->_currentCharacterBuildTimeMax = 4.0f;
    manager->_currentCharacterBuildTimeRemaining = 1.0f;
    Step();
    EXPECT_FLOAT_EQ(progress->_slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(manager->CurrentBuildProgress(), 0.75f);
}

}  // namespace
}  // namespace sf
