/*
 * Builds the battle in two stages. SetUp points the resources at a temporary folder and writes the
 * templates there; BuildScene then creates the objects, wires their references and steps one frame
 * to start them. Tests reach the scene through the pointers kept as members and change it through
 * Deploy and AddUnit.
 */
#pragma once
// A formation battle scene built in code: controller, panels, producer, grid and notification
// window, with unit, cell and army templates written to a temporary assets folder.
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/character_manager.h"
#include "formation/game_controller.h"
#include "battle/manager.h"
#include "model/game_model.h"
#include "platform/analytics/analytics.h"
#include "platform/core/prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/interstitial_integration.h"
#include "services/notification_ui.h"
#include "services/privacy_policy.h"
#include "support/game_fixture.h"
#include "ui/formation_buttons_visuals.h"
#include "ui/game_ui.h"

namespace sf::test {

class FormationTest : public GameTest {
  protected:
    static constexpr int kKinds = 10;
    // Kind 0 costs 10 and kind 9 costs 100, so the price alone tells the kinds apart.
    static int PriceOf(int kind) { return 10 * (kind + 1); }

    void SetUp() override {
        GameTest::SetUp();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the full test name keep test processes that run side by side out of
        // each other's folders.
        std::string name = std::string("sf-flow-") + std::to_string(::getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        // Names of parameterised tests contain slashes, which would otherwise turn into nested
        // folders.
        std::replace(name.begin(), name.end(), '/', '_');
        dir_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets");
        PlayerPrefs::Open(dir_.string());
        // Has to be set before the first Resources::Load, which AddProducer makes.
        Application::SetAssetsPath((dir_ / "assets").string());

        WriteAsset("Game/FormationButton",
                   R"({"name": "Cell", "components": [{"type": "FormationButton"}]})");
        // Rotation and scale differ from the defaults, so a unit that lost its template's pose can
        // be told from one that kept it.
        WriteAsset("Units/Knight",
                   R"({"name": "Knight", "rotation": [0, 30, 0], "scale": [1.5, 1.5, 1.5],
            "components": [{"type": "Character", "lives": 100}]})");
        WriteAsset("Effects/NewUnit", R"({"name": "NewUnitEffect"})");
        // Both ends are included, so this writes MaxLevel + 2 armies, one of them past the last
        // level.
        for (int level = 0; level <= GameModel::MaxLevel + 1; ++level)
            WriteAsset("EnemyArmies/EnemyArmyLevel" + std::to_string(level),
                       R"({"name": "Army)" + std::to_string(level) + R"("})");
    }

    void TearDown() override {
        GameTest::TearDown();
        PlayerPrefs::Close();
        Application::SetAssetsPath("");
        std::filesystem::remove_all(dir_);
    }

    void WriteAsset(const std::string& path, const std::string& json) {
        // Resource paths carry no extension: "Units/Knight" becomes assets/Units/Knight.json.
        const auto file = dir_ / "assets" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << json;
    }

    static Object* Panel(const char* name, bool active = true) {
        Object* o = Object::Create(name);
        o->SetActive(active);
        return o;
    }
    static Text* Label(const char* name) { return Object::Create(name)->AddComponent<Text>(); }

    // The objects the producer finds by name, then the producer with kKinds troop kinds.
    CharacterManager* AddProducer() {
        // These strings must match the looked-up names exactly, spaces and capitals included.
        Object::Create("Character selection button")->AddComponent<Image>();
        Object::Create("Character buttons");
        Label("added gold text");
        goldWarning = Panel("gold warning");
        Object* m = Object::Create("Manager");
        manager = m->AddComponent<CharacterManager>();
        manager->newUnitEffect = Resources::Load("Effects/NewUnit");
        // All kinds share the Knight template and the build time of one second; only the price
        // differs.
        for (int kind = 0; kind < kKinds; ++kind) {
            Troop t;
            t.deployableTroops = Resources::Load("Units/Knight");
            t.troopCosts = PriceOf(kind);
            t.buildTime = 1.0f;
            manager->troops.push_back(t);
        }
        return manager;
    }

    // The whole formation scene; stepped once so every component has started.
    void BuildScene(int buttonsX = 7, int buttonsZ = 6) {
        AddProducer();
        Object* ui = Object::Create("UI");
        gameUI = ui->AddComponent<GameUI>();
        // The chained assignments give the component and the fixture the same object. Only the
        // setup panel starts active, as the battle has not begun.
        gameUI->_gameUI = setupPanel = Panel("setup");
        gameUI->_battleUI = battlePanel = Panel("battle", false);
        gameUI->_pauseUI = pausePanel = Panel("pause", false);
        gameUI->_victoryUI = victoryPanel = Panel("victory", false);
        gameUI->_youLostUI = lostPanel = Panel("lost", false);
        gameUI->_blackLoadingOverlay = overlay = Panel("overlay", false);
        gameUI->_goldText = goldText = Label("gold");
        gameUI->_levelText = levelText = Label("level");

        Object* n = Object::Create("Notification");
        notification = n->AddComponent<NotificationUI>();
        notification->_window = Panel("window");
        notification->_text = Label("message");

        Object* g = Object::Create("Grid");
        grid = g->AddComponent<FormationButtonsVisuals>();
        grid->_buttonsX = buttonsX;
        grid->_buttonsZ = buttonsZ;
        // The grid needs the producer, which is why AddProducer runs first.
        grid->_characterManager = manager;

        controller = Object::Create("Controller")->AddComponent<GameController>();
        // Nothing is stepped before this point, so the components start with their references
        // already filled in.
        Step();
    }

    // Deploys kind `kind` on cell `cell` through a tap on it.
    void Deploy(int kind, size_t cell) {
        // The tap deploys whichever kind is selected, so the selection comes first. BuildScene
        // must have run, and at() throws for a cell outside the grid.
        manager->selectedUnit = kind;
        grid->Buttons.at(cell)->GetComponent<FormationButton>()->OnMouseDown();
    }

    static Object* AddUnit(bool enemy) {
        // A bare object that is only registered with GameModel: it has no Character component and
        // uses no template.
        Object* u = Object::Create(enemy ? "Enemy" : "Player");
        enemy ? GameModel::AddEnemyTroop(u) : GameModel::AddPlayerTroop(u);
        return u;
    }

    // Null until AddProducer or BuildScene fills them. The objects belong to the world, so the
    // fixture does not delete them.
    CharacterManager* manager = nullptr;
    GameUI* gameUI = nullptr;
    GameController* controller = nullptr;
    FormationButtonsVisuals* grid = nullptr;
    NotificationUI* notification = nullptr;
    Object *setupPanel = nullptr, *battlePanel = nullptr, *pausePanel = nullptr,
           *victoryPanel = nullptr, *lostPanel = nullptr, *overlay = nullptr,
           *goldWarning = nullptr;
    Text *goldText = nullptr, *levelText = nullptr;

  private:
    std::filesystem::path dir_;
};

}  // namespace sf::test
