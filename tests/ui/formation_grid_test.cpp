/*
 * Builds grids of formation cells and checks where the cells lie, how they are hidden and
 * restored, and when a tap on one puts a troop into GameModel::PlayerTroops. The layout cases make
 * a bare grid object, while the tests of behaviour get their grid from the fixture's BuildScene.
 * Blocked taps go through the fixture's Deploy; the last test instead sends scripted mouse input
 * through a camera and a collider.
 */
#include "ui/formation_buttons_visuals.h"

#include "support/formation_fixture.h"
#include "platform/input/scripted_input.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace sf {
namespace {

class FormationGridTest : public test::FormationTest {};

TEST_F(FormationGridTest, CellsAreLaidOutFourApartAroundTheGrid) {
    struct Case {
        int x, z;
        glm::vec3 centre;
        size_t count;
        glm::vec3 first, second, last;
    };
    // An odd count loses one: 7 by 6 gives 6 x 6 = 36 cells, and a count of 1 on either axis
    // leaves none. Each axis starts at the centre minus half its cells times 4, so 2 by 4 around
    // (10, 1, -5) starts at x 10 - 4 = 6, z -5 - 8 = -13. Z runs first, so the second cell differs
    // from the first by 4 in z, and the last stops one step short of mirroring the first.
    const Case cases[] = {
        {7, 6, {0, 0, 0}, 36, {-12, 0, -12}, {-12, 0, -8}, {8, 0, 8}},
        {2, 4, {10, 1, -5}, 8, {6, 1, -13}, {6, 1, -9}, {10, 1, -1}},
        {1, 6, {0, 0, 0}, 0, {}, {}, {}},
        {7, 1, {0, 0, 0}, 0, {}, {}, {}},
    };
    for (const Case& c : cases) {
        World::Reset();
        Object* g = Object::Create("Grid");
        g->transform().SetPosition(c.centre);
        auto* grid = g->AddComponent<FormationButtonsVisuals>();
        grid->_buttonsX = c.x;
        grid->_buttonsZ = c.z;
        Step();
        ASSERT_EQ(grid->Buttons.size(), c.count) << c.x << "x" << c.z;
        // An empty grid has no first, second or last cell to index.
        if (c.count == 0) continue;
        EXPECT_EQ(grid->Buttons[0]->transform().position(), c.first);
        EXPECT_EQ(grid->Buttons[1]->transform().position(), c.second);
        EXPECT_EQ(grid->Buttons.back()->transform().position(), c.last);
        EXPECT_NE(grid->Buttons[0]->GetComponent<FormationButton>(), nullptr);
    }
}

TEST_F(FormationGridTest, DefaultsAreSevenBySix) {
    Object* g = Object::Create("Grid");
    auto* grid = g->AddComponent<FormationButtonsVisuals>();
    EXPECT_EQ(grid->_buttonsX, 7);
    EXPECT_EQ(grid->_buttonsZ, 6);
}

TEST_F(FormationGridTest, HideAndRestartSwitchEveryCell) {
    BuildScene(4, 2);
    grid->HideButtons();
    for (auto& cell : grid->Buttons) EXPECT_FALSE(cell->activeSelf());
    grid->RestartButtons();
    for (auto& cell : grid->Buttons) EXPECT_TRUE(cell->activeSelf());
}

TEST_F(FormationGridTest, TapsAreIgnoredWhileSomethingCoversTheBattleGround) {
    enum Blocker { None, Notification, PrivacyWindow, StartPolicy, PointerOverUI };
    // None is the control: it shows that the same tap does deploy when nothing is in the way, so
    // the zeros of the other cases come from the blocker.
    for (Blocker b : {None, Notification, PrivacyWindow, StartPolicy, PointerOverUI}) {
        World::Reset();
        EventSystem::Reset();
        BuildScene();
        Object* privacyWindow = Panel("privacy", b == PrivacyWindow);
        Object* startPolicy = Panel("start policy", b == StartPolicy);
        auto* privacy = Object::Create("Privacy")->AddComponent<PrivacyPolicy>();
        privacy->_UI = privacyWindow;
        privacy->_startPolicy = startPolicy;
        PrivacyPolicy::Instance = privacy;  // as its start would, without its start's panels
        if (b == Notification) notification->ShowNotification("wait");
        if (b == PointerOverUI) {
            Object* canvas = Object::Create("Canvas");
            canvas->AddComponent<Canvas>();
            Object::Create("Panel", canvas)->AddComponent<Image>();
            EventSystem::Feed({{640, 360}, false, false, false});
        }
        Deploy(0, 0);
        EXPECT_EQ(GameModel::PlayerTroops.size(), b == None ? 1u : 0u) << b;
        // A successful deployment switches its cell off, so the cell must stay active in each
        // blocked case.
        EXPECT_EQ(grid->Buttons[0]->activeSelf(), b != None) << b;
    }
}

// A real pointer press: a ray from the main camera onto the cell's collider.
TEST_F(FormationGridTest, APressOnACellDeploysThereAndTheCellIsThenGone) {
    // The press needs a collider to hit. It is 3 wide with cells 4 apart, which leaves a gap of 1
    // between neighbours.
    WriteAsset("Game/FormationButton", R"({"name": "Cell", "components": [
        {"type": "FormationButton"}, {"type": "BoxCollider", "size": [3, 0.2, 3]}]})");
    Object* cam = Object::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition({0, 40, 0});
    // Looking straight down from above the origin, the camera maps the middle of the screen to x
    // 0, z 0, where the troop is expected.
    cam->transform().SetEulerAngles({90, 0, 0});
    cam->AddComponent<Camera>();
    BuildScene();
    ScriptedInput in;
    Input::SetSource(&in);
    const glm::vec2 centre(Screen::width / 2.0f, Screen::height / 2.0f);

    in.MoveMouse(centre).Click(0);
    Step(3);
    ASSERT_EQ(GameModel::PlayerTroops.size(), 1u);
    EXPECT_NEAR(GameModel::PlayerTroops[0]->transform().position().x, 0.0f, 1e-4f);
    EXPECT_NEAR(GameModel::PlayerTroops[0]->transform().position().z, 0.0f, 1e-4f);

    in.Click(0);
    Step(3);
    EXPECT_EQ(GameModel::PlayerTroops.size(), 1u) << "the taken cell no longer takes taps";
    Input::SetSource(nullptr);
}

}  // namespace
}  // namespace sf
