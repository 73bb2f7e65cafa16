// The game's content under assets/: every template loads, the unit templates carry what the
// unit code looks for, every level has its opponent army, and the battle scene runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "battle/archer.h"
#include "battle/character.h"
#include "battle/character_manager.h"
#include "battle/enemy_spawn_point.h"
#include "model/game_model.h"
#include "model/units_registry.h"
#include "platform/anim/animator.h"
#include "platform/core/prefs.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "support/game_data_fixture.h"
#include "ui/button_select_character.h"
#include "ui/formation_buttons_visuals.h"
#include "ui/units_select_ui.h"

namespace sf {
namespace {

namespace fs = std::filesystem;

// Folders under assets/ whose JSON files are not object templates.
bool IsTemplateFile(const fs::path& relative) {
    // The first path component is the top folder, so "Animators/x.json" gives "Animators". A file
    // lying directly in the root gives its own name and counts as a template if it ends in .json.
    const std::string top = relative.begin()->string();
    return relative.extension() == ".json" && top != "Animators" && top != "Settings" &&
           top != "Scripts";
}

std::vector<std::string> TemplatePaths() {
    const fs::path root = Application::assetsPath();
    std::vector<std::string> paths;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        fs::path rel = fs::relative(e.path(), root);
        // Calling replace_extension without an argument drops the extension, so
        // "Units/Archer.json" becomes "Units/Archer", the form that Resources::Load is given. The
        // generic form keeps forward slashes.
        if (e.is_regular_file() && IsTemplateFile(rel))
            paths.push_back(rel.replace_extension().generic_string());
    }
    // Directory iteration has no fixed order; sorting makes the templates load, and fail, in the
    // same order on each run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

class ContentTest : public test::GameDataTest {
  protected:
    void SetUp() override {
        GameDataTest::SetUp();
        // UnitRows walks the registry's table, so it has to be filled before a test body starts.
        UnitsRegistry::Init();
    }
};

TEST_F(ContentTest, EveryTemplateLoadsWithoutAComplaint) {
    const auto paths = TemplatePaths();
    // Without a lower bound, an empty or wrong assets folder would let the loop pass without
    // checking anything.
    ASSERT_GT(paths.size(), 40u);
    for (const auto& path : paths) {
        // Clearing the log before each load ties a complaint to the path that caused it.
        log->lines.clear();
        EXPECT_NE(Resources::Load(path), nullptr) << path;
        EXPECT_EQ(test::Problems(*log), "") << path;
    }
}

// Pairs a template path with the kind that the template's Character must report.
struct UnitRow {
    std::string path;
    UnitTypes type;
};

std::vector<UnitRow> UnitRows() {
    std::vector<UnitRow> rows;
    for (const auto& [type, info] : UnitsRegistry::UnitsInfo)
        rows.push_back({info.PrefabPath, type});
    // The skeleton is appended by hand to the registry's rows so that the template wizards raise
    // gets the same checks as the rest.
    rows.push_back({"Units/Skeleton", UnitTypes::Skeleton});
    return rows;
}

TEST_F(ContentTest, UnitTemplatesCarryWhatTheUnitCodeNeeds) {
    const auto rows = UnitRows();
    // Fifteen registry entries plus the skeleton. Adding a kind to the registry means raising this
    // number.
    ASSERT_EQ(rows.size(), 16u);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        Object* unit = Resources::Load(row.path);
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(unit->tag(), "Knight");
        const Character* c = unit->GetComponent<Character>();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->UnitType, row.type);
        EXPECT_GE(c->lives, 1.0f);
        EXPECT_GT(c->damage, 0.0f);
        EXPECT_TRUE(c->dieParticles);
        for (const auto& r : c->_renderers) EXPECT_TRUE(r);
        const NavAgent* agent = unit->GetComponent<NavAgent>();
        ASSERT_NE(agent, nullptr);
        // Units on both sides must close a 40-unit gap within about ten seconds.
        EXPECT_GE(agent->speed, 3.0f);
        EXPECT_NE(unit->GetComponent<CapsuleCollider>(), nullptr);

        const Animator* anim = unit->GetComponent<Animator>();
        ASSERT_NE(anim, nullptr);
        const AnimatorController* ctrl = anim->controllerPath.controller.get();
        ASSERT_NE(ctrl, nullptr);
        // A negative result means the controller has no state of that name.
        for (const char* state : {"Idle", "Running", "Attacking"})
            EXPECT_GE(ctrl->FindState(state), 0) << state;
        EXPECT_GE(ctrl->FindParameter("Attacking"), 0);

        ASSERT_NE(unit->transform().Find("Health"), nullptr);
        ASSERT_TRUE(c->healthBarSlider);  // built under "Health" once shown
        const Slider* slider = c->healthBarSlider->GetComponent<Slider>();
        ASSERT_NE(slider, nullptr);
        EXPECT_TRUE(slider->fillRect);
        EXPECT_NE(unit->transform().Find("selected object"), nullptr);

        // Only templates flagged as wizards need the spawning parts, and what they raise must
        // itself be of the Skeleton kind.
        if (c->wizard) {
            EXPECT_GE(ctrl->FindParameter("Spawning"), 0);
            EXPECT_GT(c->skeletonAmount, 0);
            EXPECT_TRUE(c->spawnEffect);
            EXPECT_TRUE(c->_skeletonSpawnPos);
            ASSERT_TRUE(c->skeleton);
            const Character* s = c->skeleton->GetComponent<Character>();
            ASSERT_NE(s, nullptr);
            EXPECT_EQ(s->UnitType, UnitTypes::Skeleton);
        }
        // The component decides here, not the kind, so any template that carries an archer has its
        // arrow checked as well.
        if (const archer* a = unit->GetComponent<archer>()) {
            EXPECT_TRUE(a->arrowSpawner);
            EXPECT_TRUE(a->animationArrow);
            ASSERT_TRUE(a->arrow);
            EXPECT_NE(a->arrow->GetComponent<Rigidbody>(), nullptr);
            EXPECT_NE(a->arrow->GetComponent<Arrow>(), nullptr);
            const Collider* trigger = a->arrow->GetComponent<SphereCollider>();
            ASSERT_NE(trigger, nullptr);
            EXPECT_TRUE(trigger->isTrigger);
        }
    }
    // Ranged kinds stand off: their contact range is their stopping distance.
    EXPECT_GT(Resources::Load("Units/Archer")->GetComponent<NavAgent>()->stoppingDistance, 8.0f);
    // This line and the next keep the optional branches of the loop honest: an archer template
    // that lost its component, or a wizard that lost its flag, would otherwise just skip its
    // checks.
    EXPECT_NE(Resources::Load("Units/Archer")->GetComponent<archer>(), nullptr);
    EXPECT_TRUE(Resources::Load("Units/Wizard")->GetComponent<Character>()->wizard);
}

TEST_F(ContentTest, EveryLevelHasAnOpponentArmyOnTheFarSide) {
    for (int level = 1; level <= GameModel::MaxLevel; ++level) {
        const std::string path = "EnemyArmies/EnemyArmyLevel" + std::to_string(level);
        SCOPED_TRACE(path);
        Object* army = Resources::Load(path);
        ASSERT_NE(army, nullptr);
        // An army without children would pass the loop below with nothing checked.
        ASSERT_FALSE(army->children().empty());
        for (Object* point : army->children()) {
            const EnemySpawnPoint* sp = point->GetComponent<EnemySpawnPoint>();
            ASSERT_NE(sp, nullptr) << point->name();
            EXPECT_NE(sp->_unitType, UnitTypes::Skeleton) << point->name();
            // The opponent's side is positive x; the scene test below holds the player's formation
            // cells to negative x.
            EXPECT_GT(point->transform().position().x, 0.0f) << point->name();
        }
    }
}

// What the battle's index-based rules (ready sounds, lives, scale) expect of the troop list.
TEST_F(ContentTest, BattleSceneRunsAndItsTroopListMatchesTheIndexRules) {
    // The scenes have to be registered before one can be loaded by name.
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    // Stepping on after the load lets complaints from the first updates reach the log too, not
    // only those from loading.
    Step(60);
    EXPECT_EQ(test::Problems(*log), "");

    const CharacterManager* manager = CharacterManager::Instance.get();
    ASSERT_NE(manager, nullptr);
    // The scene's unit bar is the kind table's, slot by slot, at the table's prices.
    ASSERT_EQ(manager->troops.size(), static_cast<size_t>(kUnitBarLength));
    for (int32_t i = 0; i < kUnitBarLength; ++i) {
        const Troop& troop = manager->troops[static_cast<size_t>(i)];
        const UnitKind& kind = *FindUnitKind(UnitOnBar(i));
        const Object* tpl = troop.deployableTroops.get();
        ASSERT_NE(tpl, nullptr) << i;
        EXPECT_EQ(tpl->GetComponent<Character>()->UnitType, kind.type) << i;
        EXPECT_EQ(troop.troopCosts, kind.price) << kind.name;
        EXPECT_EQ(troop.buildTime, static_cast<float>(kind.buildTime)) << kind.name;
    }
    const size_t kinds = manager->troops.size();

    const UnitsSelectUI* bar = UnitsSelectUI::Instance.get();
    ASSERT_NE(bar, nullptr);
    // The three lists run in parallel, entry i of each belonging to the same button, so their
    // lengths must agree before they are indexed together.
    ASSERT_EQ(bar->_unitsButtons.size(), bar->_unitUnlockLevel.size());
    ASSERT_EQ(bar->_unitsButtons.size(), bar->_unitsSelect.size());
    // Marks which troops some button selects. The buttons may come in any order, but a troop left
    // unmarked at the end could not be chosen by the player.
    std::vector<bool> seen(kinds, false);
    for (size_t i = 0; i < bar->_unitsButtons.size(); ++i) {
        const auto* select = bar->_unitsButtons[i]->GetComponent<ButtonSelectCharacter>();
        ASSERT_NE(select, nullptr);
        // The cast turns a negative index into a huge number, so this one comparison refuses both
        // ends of the range.
        ASSERT_LT(static_cast<size_t>(select->index), kinds);
        seen[static_cast<size_t>(select->index)] = true;
        EXPECT_EQ(bar->_unitsSelect[i].get(), select->_unitSelectSquare.get());
        // Unlock levels may repeat but not fall along the bar; the first button has no left
        // neighbour to compare with.
        if (i > 0) {
            EXPECT_GE(bar->_unitUnlockLevel[i], bar->_unitUnlockLevel[i - 1]);
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    // With the first button open at level 1, a new player has at least one unit to place.
    EXPECT_EQ(bar->_unitUnlockLevel.front(), 1);

    const FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    ASSERT_NE(grid, nullptr);
    // The battle test below places units by cell number up to 35, the last of these 36.
    EXPECT_EQ(grid->Buttons.size(), 36u);
    for (const auto& cell : grid->Buttons) EXPECT_LT(cell->transform().position().x, 0.0f);
}

// A whole battle through the scene's own controls: archers loose arrows, wizards raise
// skeletons, units die with their effects and sounds, and the victory reloads the scene.
TEST_F(ContentTest, AFirstLevelBattleIsWonWithoutAComplaint) {
    // The level is set before the scene loads, so the battle is the first level's and a win can be
    // recognised by the level becoming 2.
    GameModel::SetLevel(1);
    RegisterScenes();
    ASSERT_TRUE(SceneManager::LoadSceneNow("Game"));
    Step(3);
    CharacterManager* manager = CharacterManager::Instance.get();
    const FormationButtonsVisuals* grid = FormationButtonsVisuals::Instance.get();
    ASSERT_TRUE(manager && grid);
    GameModel::Gold = 1000;  // room for the kinds this test wants to see fight
    const std::vector<std::pair<int32_t, size_t>> placements = {
        {1, 30}, {4, 32}, {3, 33}, {2, 24}, {2, 26}, {7, 25}, {8, 34}, {9, 35}};  // troop, cell
    // SpawnCharacter is handed only the cell, so the troop has to be selected before each call.
    // The pair {1, 30} selects troop 1 and puts it on cell 30.
    for (auto [troop, cell] : placements) {
        manager->selectedUnit = troop;
        manager->SpawnCharacter(grid->Buttons[cell].get());
    }
    // Equal counts show that no placement was turned down, for lack of gold or otherwise, before
    // the battle starts.
    ASSERT_EQ(GameModel::PlayerTroops.size(), placements.size());

    Object* play = Object::Find("Play Button");
    ASSERT_NE(play, nullptr);
    play->GetComponent<Button>()->Press();
    StepSeconds(0.15f);  // the spawn points create their units within 0.1 s
    // The wait below ends when this list is empty, so it must be seen filled first; otherwise a
    // battle without opponents would count as won at once.
    EXPECT_FALSE(GameModel::EnemyTroops.empty());
    // Skeletons and arrows come and go during the fight, so both flags stay set once either has
    // been seen.
    bool skeletons = false, arrows = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            for (const auto& u : GameModel::PlayerTroops)
                if (u && u->GetComponent<Character>()->UnitType == UnitTypes::Skeleton)
                    skeletons = true;
            arrows = arrows || !World::FindObjectsOfType<Arrow>().empty();
            return GameModel::EnemyTroops.empty();
        },
        60 * 40));
    EXPECT_TRUE(skeletons);
    EXPECT_TRUE(arrows);
    // The level is awaited separately because it may change some time after the last opponent is
    // gone.
    EXPECT_TRUE(StepUntil([] { return GameModel::Level() == 2; }, 60 * 3));
    EXPECT_EQ(test::Problems(*log), "");
}

// The opponent army tool writes kinds by value: its numbers must be the game's.
TEST(ArmyTool, NumbersTheKindsAsTheGameDoes) {
    // The tool's source is read as text and found relative to the assets folder, so the test does
    // not have to run the script.
    std::ifstream in(std::string(STICKFIELD_ASSETS_DIR) + "/../tools/make_armies.py");
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    // Cuts the table out from its opening to the first closing brace, which keeps similar pairs
    // elsewhere in the script from being counted. The table itself must therefore hold no nested
    // braces.
    const size_t open = all.find("UNIT_TYPES = {");
    ASSERT_NE(open, std::string::npos);
    const std::string table = all.substr(open, all.find('}', open) - open);
    // A row written as "Name": 7 yields Name and 7. A row spaced differently does not match and
    // shows up as a shortfall in the count at the end.
    const std::regex pair("\"(\\w+)\": (\\d+)");
    size_t listed = 0;
    for (std::sregex_iterator it(table.begin(), table.end(), pair), end; it != end;
         ++it, ++listed) {
        UnitTypes kind;
        ASSERT_TRUE(UnitTypeFromName((*it)[1], kind)) << (*it)[1];
        EXPECT_EQ(static_cast<int>(kind), std::stoi((*it)[2])) << (*it)[1];
    }
    // Values run from 0 up to and including Random, which makes Random + 1 rows. The loop alone
    // would not notice a kind missing from the table.
    EXPECT_EQ(listed, static_cast<size_t>(UnitTypes::Random) + 1) << "every kind an army may hold";
}

}  // namespace
}  // namespace sf
