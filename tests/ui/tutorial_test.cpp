// The first castle battle's guide, driven as a player would: swipes through scripted input,
// presses on the unit bar and the order buttons.
#include <string>
#include <vector>

#include "battle/castle_visuals.h"
#include "support/formation_fixture.h"
#include "camera/inertia.h"
#include "model/location_info.h"
#include "platform/input/scripted_input.h"
#include "platform/ui/button.h"
#include "ui/tutorial_controller.h"
#include "ui/unit_actions_buttons.h"

namespace sf {
namespace {

class TutorialTest : public test::FormationTest {
  protected:
    void SetUp() override {
        FormationTest::SetUp();
        Input::SetSource(&in);
        TutorialController::onStep = [this](const char* s) { steps.push_back(s); };
        WriteAsset("Game/UnitButton", R"({"name": "UnitButton",
            "components": [{"type": "Button"}, {"type": "Image"}]})");
    }
    void TearDown() override {
        TutorialController::onStep = nullptr;
        Input::SetSource(nullptr);
        FormationTest::TearDown();
    }

    // A castle battle at `zone`_`index`: camera rig between markers at -100 and +100, the
    // unit bar, the order buttons and the tutorial with its panels.
    void BuildBattle(int zone, int index) {
        GameModel::CurrentZoneIndex = zone;
        GameModel::CurrentLocationIndex = index;
        GameModel::LocationInfo = &location;
        GameModel::Gold = 500;
        Object* castle = Object::Create("Castle");
        castle->AddComponent<PlayerCastleVisuals>()->GatePosPlayer = Object::Create("Gate", castle);
        AddProducer();
        manager->button = Resources::Load("Game/UnitButton");
        gameUI = Panel("unit bar");
        Object::Find("Character buttons")->SetParent(gameUI, false);

        Object* rig = Object::Create("rig");
        auto* inertia = Object::Create("camera", rig)->AddComponent<Inertia>();
        inertia->refObject = rig;
        inertia->_minXPos = Marker(-100);
        inertia->_maxXPos = Marker(100);

        Object* actionsObject = Object::Create("Unit Actions");
        actions = actionsObject->AddComponent<UnitActionsButtons>();
        actions->_buttonAttack = Object::Create("Attack", actionsObject)->AddComponent<Button>();
        actions->_buttonDefnse = Object::Create("Defend", actionsObject)->AddComponent<Button>();
        actions->_buttonAttack->onClick.AddPersistentCall(actionsObject, "OnSelectAttack");
        actions->_buttonDefnse->onClick.AddPersistentCall(actionsObject, "OnSelectDefense");

        tutorial = Object::Create("Tutorial")->AddComponent<TutorialController>();
        tutorial->_tutorialTextPanel = Panel("text panel", false);
        tutorial->_tutorialText = Object::Create("text", tutorial->_tutorialTextPanel.get())
                                      ->AddComponent<Text>();
        for (auto [field, name] : {std::pair{&tutorial->_castleIcons, "castle icons"},
                                   {&tutorial->_arrowGoldMiner, "arrow gold miner"},
                                   {&tutorial->_arrowSoldier, "arrow soldier"},
                                   {&tutorial->_arrowSwipeR, "arrow swipe right"},
                                   {&tutorial->_arrowSwipeL, "arrow swipe left"},
                                   {&tutorial->_arrowAttack, "arrow attack"}})
            *field = Panel(name);
        tutorial->_gameUI = gameUI;
        tutorial->_unitActions = actionsObject;
        Step();
        manager->addCharacterButtons();
    }
    static Object* Marker(float x) {
        Object* m = Object::Create("marker");
        m->transform().SetPosition({x, 0, 0});
        return m;
    }

    // What the player sees of the tutorial: the text (when its panel shows) and the names of
    // the tutorial objects shown, in field order.
    std::string Shown() const {
        std::string out;
        if (tutorial->_tutorialTextPanel->activeSelf()) out = "\"" + tutorial->_tutorialText->text + "\"";
        for (const Ref<Object>* o : {&tutorial->_castleIcons, &tutorial->_arrowGoldMiner,
                                     &tutorial->_arrowSoldier, &tutorial->_arrowSwipeR,
                                     &tutorial->_arrowSwipeL, &tutorial->_arrowAttack})
            if ((*o)->activeSelf()) out += (out.empty() ? "" : " + ") + (*o)->name();
        return out;
    }
    // Swipes of the finger until the camera is near that castle (or 40 swipes went by).
    bool SwipeTo(bool enemyCastle) {
        const Inertia* camera = Inertia::Instance.get();
        auto near = [&] {
            return enemyCastle ? camera->CameraNearEnemyCastle() : camera->CameraNearPlayerCastle();
        };
        // The view follows the finger the other way: a leftward swipe looks further right.
        const glm::vec2 from = enemyCastle ? glm::vec2(900, 300) : glm::vec2(300, 300);
        const glm::vec2 to = enemyCastle ? glm::vec2(300, 300) : glm::vec2(900, 300);
        for (int i = 0; i < 40 && !near(); ++i) {
            in.Swipe(0, from, to, 10);
            while (in.queuedFrames() > 0) Step();
        }
        Step(30);
        return near();
    }
    void PressBar(int troop, int times = 1) {
        for (int i = 0; i < times; ++i) manager->troops[static_cast<size_t>(troop)].button->Press();
    }

    const LocationInfo location{"0_0", 0, 0, 0, 0, "Destroy the Obrisal Dynasty", 2, 500, false};
    ScriptedInput in;
    Object* gameUI = nullptr;
    UnitActionsButtons* actions = nullptr;
    TutorialController* tutorial = nullptr;
    std::vector<std::string> steps;
};

TEST_F(TutorialTest, TheFirstBattleTeachesSwipingTrainingAndAttackingStepByStep) {
    BuildBattle(0, 0);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(actions->gameObject().activeSelf()) << "order buttons wait for the last step";
    StepSeconds(0.2f);
    EXPECT_FALSE(gameUI->activeSelf()) << "no unit bar while the player learns to swipe";

    StepSeconds(1.4f);
    EXPECT_EQ(Shown(), "\"Swipe!\" + castle icons + arrow swipe right");
    // Back towards the own castle first does nothing: the enemy's castle comes first.
    ASSERT_TRUE(SwipeTo(false));
    EXPECT_EQ(Shown(), "\"Swipe!\" + castle icons + arrow swipe right");
    ASSERT_TRUE(SwipeTo(true));
    EXPECT_EQ(Shown(), "\"Swipe!\" + castle icons + arrow swipe left");
    ASSERT_TRUE(SwipeTo(false));
    EXPECT_EQ(Shown(), "");

    StepSeconds(1.0f);
    EXPECT_EQ(Shown(), "\"Train 2 Gold Miners\" + arrow gold miner");
    EXPECT_TRUE(gameUI->activeSelf());
    EXPECT_EQ(tutorial->_arrowGoldMiner->parent(), &manager->troops[0].button->gameObject());
    PressBar(1);
    Step();
    EXPECT_EQ(Shown(), "\"Train 2 Gold Miners\" + arrow gold miner") << "a soldier is no miner";
    PressBar(0);
    Step();
    EXPECT_EQ(Shown(), "\"Train 2 Gold Miners\" + arrow gold miner");
    PressBar(0);
    Step();
    EXPECT_EQ(Shown(), "");

    StepSeconds(1.0f);
    EXPECT_EQ(Shown(), "\"Train 3 Soldiers\" + arrow soldier");
    EXPECT_EQ(tutorial->_arrowSoldier->parent(), &manager->troops[1].button->gameObject());
    PressBar(0);  // a third miner changes nothing
    PressBar(1);  // the soldier pressed in the miner step counted: this is the second
    Step();
    EXPECT_EQ(Shown(), "\"Train 3 Soldiers\" + arrow soldier");
    GameModel::Gold = 0;  // presses count even when the gold runs short
    PressBar(1);
    Step();
    EXPECT_EQ(Shown(), "") << "the third soldier hides the arrow at once";
    EXPECT_EQ(TutorialController::TrainedGoldMiners, 3);
    EXPECT_EQ(TutorialController::TrainedSoldiers, 3);

    StepSeconds(25.9f);
    EXPECT_FALSE(actions->gameObject().activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(actions->gameObject().activeSelf());
    // Attack in the second before the arrow: the arrow comes anyway and stays, the attack
    // button being inert now that attack is the order.
    actions->_buttonAttack->Press();
    StepSeconds(1.0f);
    EXPECT_EQ(Shown(), "arrow attack");
    EXPECT_EQ(tutorial->_arrowAttack->parent(), &actions->_buttonAttack->gameObject());
    actions->_buttonAttack->Press();
    Step();
    EXPECT_EQ(Shown(), "arrow attack");
    actions->_buttonDefnse->Press();
    EXPECT_EQ(Shown(), "arrow attack");
    actions->_buttonAttack->Press();
    EXPECT_EQ(Shown(), "");

    EXPECT_EQ(steps, (std::vector<std::string>{"swipe", "swipe_back", "gold_miners", "soldiers",
                                               "unit_actions", "attack", "finished"}));
}

TEST_F(TutorialTest, EveryOtherBattleShowsNothingAndCountsNothing) {
    for (auto [zone, index] : {std::pair{0, 1}, {1, 0}, {-1, 0}}) {
        SCOPED_TRACE(std::to_string(zone) + "_" + std::to_string(index));
        World::Reset();
        steps.clear();
        TutorialController::TrainedSoldiers = 5;  // left over from an earlier battle
        BuildBattle(zone, index);
        EXPECT_EQ(TutorialController::TrainedSoldiers, 0);
        PressBar(0, 2);
        PressBar(1, 3);
        ASSERT_TRUE(SwipeTo(true));
        ASSERT_TRUE(SwipeTo(false));
        actions->_buttonAttack->Press();
        StepSeconds(30.0f);
        EXPECT_EQ(Shown(), "");
        EXPECT_TRUE(gameUI->activeSelf());
        EXPECT_TRUE(actions->gameObject().activeSelf());
        EXPECT_EQ(TutorialController::TrainedGoldMiners, 0);
        EXPECT_EQ(TutorialController::TrainedSoldiers, 0);
        EXPECT_TRUE(steps.empty());
    }
}

}  // namespace
}  // namespace sf
