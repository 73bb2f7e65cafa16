/*
 * Builds small battles for tests from JSON and code. SetUp makes a temporary folder, points the
 * preferences and the assets path into it and then initialises the game model and the unit
 * registry. UnitJson describes a unit, Prototype turns the description into a template object, and
 * Spawn instantiates that, marks its side and enters it in the model's lists. TearDown undoes this
 * in an order that removes the folder last, once the preferences inside it are closed.
 */
#include "battle_fixture.h"

#include <fstream>
#include <unistd.h>

#include "battle/castle_visuals.h"
#include "battle/enemy_spawner.h"
#include "battle/manager.h"
#include "model/units_registry.h"
#include "platform/core/prefs.h"
#include "platform/ui/hud_fps.h"

namespace sf::test {

void BattleTest::SetUp() {
    GameTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string id = std::string(info->test_suite_name()) + "-" + info->name();
    // Names of parameterised tests contain slashes, which would otherwise split the folder name
    // into nested folders.
    for (char& c : id)
        if (c == '/') c = '_';
    // The process id keeps test runs of several checkouts at once out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("sf-battle-" + id + "-" + std::to_string(getpid()));
    // Clears what an aborted run with the same process id may have left.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "assets");
    PlayerPrefs::Open((dir_ / "data").string());
    Application::SetAssetsPath((dir_ / "assets").string());
    GameModel::InitGame();
    UnitsRegistry::Init();
    // UnitJson names this template for its health bar, so every test needs it.
    WriteTemplate("Bar", {{"name", "Healthbar"}, {"components", {{{"type", "Slider"}}}}});
}

void BattleTest::TearDown() {
    GameTest::TearDown();
    PlayerPrefs::Close();
    Application::SetAssetsPath("");
    std::filesystem::remove_all(dir_);
}

nlohmann::json BattleTest::UnitJson(const UnitSpec& s) {
    using nlohmann::json;
    json character = {{"type", "Character"},
                      {"UnitType", static_cast<int>(s.type)},
                      {"lives", s.lives},
                      {"damage", s.damage},
                      {"minAttackDistance", s.minAttackDistance},
                      {"healthBarSlider", {{"template", "Bar"}}}};
    // Runs after the defaults, so a field given in s.character replaces the one of the same name:
    // {"lives", 5} there wins over s.lives.
    for (auto it = s.character.begin(); it != s.character.end(); ++it) character[it.key()] = *it;
    // json::array forces a list; a bare brace list of string and value pairs would become an
    // object.
    json controller = {
        {"defaultState", "Idle"},
        {"parameters", json::array({{{"name", "Attacking"}}, {{"name", "Spawning"}}})},
        {"states", json::array({{{"name", "Idle"}, {"loop", true}},
                                {{"name", "Running"}, {"loop", true}},
                                {{"name", "Attacking"}, {"loop", true}}})}};
    json components = json::array({character, {{"type", "Animator"}, {"controller", controller}}});
    if (s.withAgent)
        components.push_back(
            {{"type", "NavAgent"}, {"speed", s.speed}, {"stoppingDistance", s.stoppingDistance}});
    return {{"name", s.name},
            {"tag", "Knight"},
            {"components", components},
            {"children", json::array({{{"name", "Health"}}, {{"name", "selected object"}}})}};
}

void BattleTest::WriteTemplate(const std::string& path, const nlohmann::json& j) {
    const auto file = dir_ / "assets" / (path + ".json");
    // A path may hold folders: "Game/Explosion" becomes assets/Game/Explosion.json, and its parent
    // folder is created first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << j.dump(2);
}

Object* BattleTest::Prototype(const nlohmann::json& j) {
    Object* proto = Resources::LoadFromJson(j, "test template");
    // EXPECT records the failure but does not stop, so a null pointer is still returned and
    // callers must check for it, as Spawn does.
    EXPECT_NE(proto, nullptr);
    return proto;
}

Character* BattleTest::Spawn(const UnitSpec& s) {
    Object* proto = Prototype(UnitJson(s));
    if (!proto) return nullptr;
    // glm takes w first, so this is the identity rotation.
    Object* unit = Instantiate(proto, s.position, glm::quat(1, 0, 0, 0));
    Character* c = unit->GetComponent<Character>();
    if (s.enemy) c->SetIsEnemy();
    if (s.registerInLists) {
        if (s.enemy)
            GameModel::AddEnemyTroop(unit);
        else
            GameModel::AddPlayerTroop(unit);
    }
    return c;
}

void BattleTest::Castles(const glm::vec3& playerPost, const glm::vec3& opponentPost) {
    Object* player = Object::Create("PlayerCastle");
    auto* pv = player->AddComponent<PlayerCastleVisuals>();
    pv->DefensePosPlayer = Object::Create("DefensePosPlayer", player);
    pv->DefensePosPlayer->transform().SetPosition(playerPost);
    pv->GatePosPlayer = Object::Create("GatePosPlayer", player);
    Object* enemy = Object::Create("EnemyCastle");
    auto* ev = enemy->AddComponent<EnemyCastleVisuals>();
    ev->DefensePosOpponent = Object::Create("DefensePosOpponent", enemy);
    ev->DefensePosOpponent->transform().SetPosition(opponentPost);
}

}  // namespace sf::test
