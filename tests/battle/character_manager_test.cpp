/*
 * Checks how the manager buys, places and queues player units, and how gold, the button bar and
 * selection mode react. The tests act through Deploy, button presses or direct manager calls, then
 * read the state shared through GameModel, Manager and CharacterManager. DeploymentTest works on
 * the grid, where one call takes the gold and puts the unit on a cell. BuildQueueTest needs a
 * castle gate, a location and a button prefab in place before the manager makes its bar; there a
 * press pays and queues, and the unit appears only after enough build steps have run.
 */
#include "battle/character_manager.h"

#include "battle/button_stats.h"
#include "battle/castle_visuals.h"
#include "battle/character.h"
#include "model/location_info.h"
#include "platform/ui/button.h"
#include "platform/ui/cursor.h"
#include "platform/ui/event_system.h"
#include "platform/ui/outline.h"
#include "platform/ui/slider.h"
#include "support/formation_fixture.h"

namespace sf {
namespace {

class DeploymentTest : public test::FormationTest {
  protected:
    void SetUp() override {
        FormationTest::SetUp();
        BuildScene();
    }
    Object* Cell(size_t i) { return grid->Buttons.at(i).get(); }
    // Needs at least one troop, since back() on an empty list is undefined; callers deploy first.
    Object* LastUnit() { return GameModel::PlayerTroops.back().get(); }
};

TEST_F(DeploymentTest, ExactGoldBuysTheUnitOnTheCellAndLeavesNothing) {
    // Gold equal to the price is the lower limit at which a purchase still goes through, so the
    // remainder must be exactly 0.
    GameModel::Gold = PriceOf(3);
    Deploy(3, 5);
    ASSERT_EQ(GameModel::PlayerTroops.size(), 1u);
    ASSERT_EQ(GameModel::PlayerAllUnits.size(), 1u);
    Object* unit = LastUnit();
    EXPECT_EQ(GameModel::Gold, 0);
    EXPECT_EQ(unit->transform().position(), Cell(5)->transform().position());
    EXPECT_NEAR(unit->transform().eulerAngles().y, 90.0f, 1e-3f) << "faces +X";
    EXPECT_EQ(unit->layer(), 2) << "taps pass through it";
    EXPECT_FALSE(Cell(5)->activeSelf()) << "one unit per cell";
    EXPECT_NE(Object::Find("NewUnitEffect"), nullptr);
    EXPECT_TRUE(log->Contains("SpawnCharacter!"));
}

TEST_F(DeploymentTest, NotEnoughGoldWarnsForTwoSecondsAndASecondWarningDoesNotExtendIt) {
    // One coin short is the other side of that limit: no unit, no gold taken, and the cell stays
    // free.
    GameModel::Gold = PriceOf(6) - 1;
    Deploy(6, 0);
    EXPECT_TRUE(GameModel::PlayerTroops.empty());
    EXPECT_EQ(GameModel::Gold, PriceOf(6) - 1);
    EXPECT_TRUE(Cell(0)->activeSelf());
    EXPECT_TRUE(goldWarning->activeSelf());
    StepSeconds(1.0f);
    Deploy(6, 1);
    EXPECT_TRUE(goldWarning->activeSelf());
    // This is 2.05 s after the first warning but only 1.05 s after the second, so a timer
    // restarted by the second warning would still show the text here.
    StepSeconds(1.05f);
    EXPECT_FALSE(goldWarning->activeSelf()) << "hidden 2 s after the first warning";
}

TEST_F(DeploymentTest, KindDecidesScaleAndGoblinsGetHalfAgainTheirLives) {
    struct Case {
        int kind;
        float scale, lives;
    };
    // The template is scaled 1.5 and has 100 lives.
    for (const Case& c :
         {Case{0, 3.0f, 100}, Case{4, 3.0f, 150}, Case{8, 3.0f, 100}, Case{9, 2.55f, 100}}) {
        // Refilled each round so that no price can block a purchase. The cell index equals the
        // kind, which gives each unit a cell of its own, because a used cell is switched off.
        GameModel::Gold = 1000;
        Deploy(c.kind, static_cast<size_t>(c.kind));
        Object* unit = LastUnit();
        EXPECT_NEAR(unit->transform().localScale().x, c.scale, 1e-4f) << c.kind;
        EXPECT_NEAR(unit->transform().localScale().z, c.scale, 1e-4f) << c.kind;
        EXPECT_FLOAT_EQ(unit->GetComponent<Character>()->lives, c.lives) << c.kind;
    }
}

TEST_F(DeploymentTest, NothingIsBoughtAfterDefeatButStillAfterVictory) {
    Manager::gameOver = true;
    Deploy(0, 0);
    EXPECT_TRUE(GameModel::PlayerTroops.empty());
    EXPECT_EQ(GameModel::Gold, 243);
    // Cleared before victory is set, so the second attempt tests victory alone. It uses cell 0
    // again, which the refused purchase must have left free.
    Manager::gameOver = false;
    Manager::victory = true;
    Deploy(0, 0);
    EXPECT_EQ(GameModel::PlayerTroops.size(), 1u);
}

TEST_F(DeploymentTest, DeliveredGoldShowsItsAmountForAMoment) {
    Object* label = Object::Find("added gold text");
    manager->AddGold(25, true);
    EXPECT_EQ(GameModel::Gold, 243 + 25);
    EXPECT_EQ(manager->amountAdded, 25);
    EXPECT_EQ(label->GetComponent<Text>()->text, "+25");
    EXPECT_TRUE(label->activeSelf());
    StepSeconds(0.75f);
    EXPECT_FALSE(label->activeSelf());
    // With false the gold is added but the label stays hidden. The total is then 243 + 25 + 5 =
    // 273.
    manager->AddGold(5, false);
    EXPECT_FALSE(label->activeSelf());
    EXPECT_EQ(GameModel::Gold, 243 + 30);
}

TEST_F(DeploymentTest, SelectionModeColoursItsButtonAndClearsTheSelectionWhenLeft) {
    Image* image = Object::Find("Character selection button")->GetComponent<Image>();
    Object* marker = Object::Create("target");
    CharacterManager::target = marker;
    Deploy(0, 0);
    Character* knight = LastUnit()->GetComponent<Character>();
    knight->selected = true;
    // The null entry checks that clearing the selection copes with an empty slot in the list.
    manager->knights = {&knight->gameObject(), nullptr};
    manager->cursorTexture = SpriteRef(std::string("Cursors/Normal"));
    manager->cursorTexture1 = SpriteRef(std::string("Cursors/Select"));

    manager->selectCharacters();
    EXPECT_TRUE(CharacterManager::selectionMode);
    EXPECT_EQ(image->color, Color(1, 0, 0, 1));
    EXPECT_EQ(Cursor::picture().path(), "Cursors/Select");
    // The same call switches the mode off again, and leaving it has to undo everything: button
    // colour, cursor, the knight's selected flag and the target marker.
    manager->selectCharacters();
    EXPECT_FALSE(CharacterManager::selectionMode);
    EXPECT_EQ(image->color, Color(1, 1, 1, 1));
    EXPECT_EQ(Cursor::picture().path(), "Cursors/Normal");
    EXPECT_FALSE(knight->selected);
    EXPECT_FALSE(marker->activeSelf());
}

// The castle battle's bar and build queue.
class BuildQueueTest : public test::FormationTest {
  protected:
    void SetUp() override {
        FormationTest::SetUp();
        // The references inside buttonStats are paths to children of this prefab, so "Badge/Count"
        // must match the nesting under children. Renaming a child here means changing its path and
        // the lookups in the tests too.
        WriteAsset("Game/UnitButton", R"({"name": "UnitButton",
            "components": [{"type": "Button"}, {"type": "Image"}, {"type": "Outline"},
                           {"type": "buttonStats", "BuildQueueVisuals": {"ref": "Badge"},
                            "BuildQueueText": {"ref": "Badge/Count"}}],
            "children": [{"name": "Stats"},
                         {"name": "Badge", "children": [{"name": "Count", "components": [{"type": "Text"}]}]},
                         {"name": "Price", "components": [{"type": "Text"}]},
                         {"name": "Progress", "components": [{"type": "Slider"}]}]})");
        Object* castle = Object::Create("Castle");
        gate = Object::Create("Gate", castle);
        // Away from the origin, so that a unit placed at the gate can be told from one left at the
        // default position.
        gate->transform().SetPosition({-30, 0, 4});
        castle->AddComponent<PlayerCastleVisuals>()->GatePosPlayer = gate;
        GameModel::LocationInfo = &location;
        AddProducer();
        manager->button = Resources::Load("Game/UnitButton");
        manager->highlightSelectedButton = true;
        manager->buttonHighlight = {0, 1, 0, 1};
        Step();
        manager->addCharacterButtons();
        Step();
    }
    // The castle battle runs the build step once a frame.
    void StepBuild(int frames = 1) {
        // Each round is one frame followed by one build step, so a count of rounds can be turned
        // into build time with kFrame.
        for (int i = 0; i < frames; ++i) {
            Step();
            manager->RunCharacterBuildAction();
        }
    }
    Object* Bar(int i) {
        return Object::Find("Character buttons")->children().at(static_cast<size_t>(i));
    }
    buttonStats* Stats(int i) {
        return manager->characterButtonStatsList.at(static_cast<size_t>(i)).get();
    }

    // A member rather than a local of SetUp, because GameModel keeps a pointer to it while the
    // test body runs.
    const LocationInfo location{"0_3", 0, 0, 0, 0, "", 4, 200, false};
    Object* gate = nullptr;
};

TEST_F(BuildQueueTest, TheBarHasOneButtonPerAvailableKind) {
    ASSERT_EQ(Object::Find("Character buttons")->children().size(), 4u);
    for (int i = 0; i < 4; ++i) {
        Object* b = Bar(i);
        EXPECT_EQ(b->name(), std::to_string(i));
        EXPECT_EQ(b->transform().Find("Price")->gameObject().GetComponent<Text>()->text,
                  std::to_string(PriceOf(i)));
        // Button 0 starts out as the chosen one, so it alone is outlined, though all of them
        // already carry the highlight colour.
        EXPECT_EQ(b->GetComponent<Outline>()->enabled(), i == 0);
        EXPECT_EQ(b->GetComponent<Outline>()->effectColor, Color(0, 1, 0, 1));
        EXPECT_FALSE(Stats(i)->BuildQueueVisuals->activeSelf());
        EXPECT_FALSE(
            manager->characterBuildSliders.at(static_cast<size_t>(i))->gameObject().activeSelf());
        EXPECT_FALSE(b->transform().Find("Stats")->gameObject().activeSelf());
        EXPECT_EQ(manager->troops[static_cast<size_t>(i)].button.get(), b->GetComponent<Button>());
    }
}

TEST_F(BuildQueueTest, ThreeQueuedShowThreeThenTwoOnceTheFirstIsBuilt) {
    GameModel::Gold = 3 * PriceOf(2);
    Bar(2)->GetComponent<Button>()->Press();
    Bar(2)->GetComponent<Button>()->Press();
    Bar(2)->GetComponent<Button>()->Press();
    EXPECT_EQ(GameModel::Gold, 0) << "paid when queued";
    EXPECT_EQ(manager->buildQueue, (std::vector<int32_t>{2, 2, 2}));
    EXPECT_TRUE(Stats(2)->BuildQueueVisuals->activeSelf());
    EXPECT_EQ(Stats(2)->BuildQueueText->text, "3");
    EXPECT_TRUE(manager->characterBuildSliders[2]->gameObject().activeSelf());

    // Set to another kind, so that a later value of 2 can only come from the finished build.
    manager->selectedUnit = 0;
    // The limit of 200 ends the loop if no unit ever appears. The counter is not raised in the
    // round that finds a unit, so it equals the build steps run.
    int frames = 0;
    while (GameModel::PlayerTroops.empty() && frames++ < 200) StepBuild();
    EXPECT_NEAR(frames * kFrame, 1.0f, 2 * kFrame);
    EXPECT_EQ(Stats(2)->BuildQueueText->text, "2");
    EXPECT_EQ(manager->selectedUnit, 2) << "the selection follows the unit built";
    EXPECT_EQ(manager->_characterBuildAction, &CharacterManager::ActionBuildCharacter);
    // Still the full second, so the next build was started in the same step that finished the
    // first and has not counted down yet.
    EXPECT_FLOAT_EQ(manager->_currentCharacterBuildTimeRemaining, 1.0f) << "next build started";
    Object* unit = GameModel::PlayerTroops[0].get();
    EXPECT_EQ(unit->transform().position(), gate->transform().position());
    EXPECT_EQ(unit->parent(), Object::Find("Characters"));

    // At sixty frames a second this is about 2.17 s, enough for the two builds left at one second
    // each.
    StepBuild(130);
    EXPECT_EQ(GameModel::PlayerTroops.size(), 3u);
    EXPECT_FALSE(Stats(2)->BuildQueueVisuals->activeSelf());
    EXPECT_EQ(manager->_characterBuildAction, &CharacterManager::ActionNoBuild);
}

TEST_F(BuildQueueTest, ButtonsAreGreyWhenUnaffordableUnlessQueued) {
    GameModel::Gold = PriceOf(1);
    Bar(1)->GetComponent<Button>()->Press();  // leaves 0
    const Color grey{0.7f, 0.7f, 0.7f, 1.0f};
    EXPECT_EQ(Bar(0)->GetComponent<Image>()->color, grey);
    EXPECT_EQ(Bar(1)->GetComponent<Image>()->color, Color(1, 1, 1, 1)) << "queued";
    // Gold now equals the price of kind 2, which also covers kind 0 but not kind 3.
    manager->AddGold(PriceOf(2), false);
    EXPECT_EQ(Bar(0)->GetComponent<Image>()->color, Color(1, 1, 1, 1));
    EXPECT_EQ(Bar(2)->GetComponent<Image>()->color, Color(1, 1, 1, 1));
    EXPECT_EQ(Bar(3)->GetComponent<Image>()->color, grey);
}

TEST_F(BuildQueueTest, AQueuedUnitFinishingAfterDefeatIsDropped) {
    GameModel::Gold = PriceOf(0);
    Bar(0)->GetComponent<Button>()->Press();
    // Defeat comes after the payment: the queue still runs empty, but no unit appears and the gold
    // is not given back.
    Manager::gameOver = true;
    StepBuild(70);
    EXPECT_TRUE(GameModel::PlayerTroops.empty());
    EXPECT_TRUE(manager->buildQueue.empty());
    EXPECT_EQ(GameModel::Gold, 0);
}

TEST_F(BuildQueueTest, OnlyThePressedButtonIsOutlined) {
    GameModel::Gold = 1000;
    // The outline has to move here from button 0, which holds it from the start.
    EventSystem::SetSelectedGameObject(Bar(3));
    Bar(3)->GetComponent<Button>()->Press();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Bar(i)->GetComponent<Outline>()->enabled(), i == 3);
}

}  // namespace
}  // namespace sf
