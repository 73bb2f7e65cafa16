#pragma once
// Tiny battles in code: unit templates written as JSON into a temporary assets folder, the
// castle anchors, and a clean game model for every test.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "battle/character.h"
#include "model/game_model.h"
#include "support/game_fixture.h"

namespace sf::test {

struct UnitSpec {
    std::string name = "Knight";
    glm::vec3 position{0.0f};
    bool enemy = false;
    UnitTypes type = UnitTypes::UnarmedKnight;
    float lives = 100.0f;
    float damage = 0.0f;
    float minAttackDistance = 10.0f;
    float stoppingDistance = 1.0f;
    float speed = 3.5f;
    nlohmann::json character = nlohmann::json::object();  // further Character fields
    bool registerInLists = true;
    bool withAgent = true;
};

class BattleTest : public GameTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The JSON of a unit template: Character, NavAgent, an animator with the unit's states and
    // parameters, the children "Health" and "selected object", and a bar template ("Bar": a
    // Slider named "Healthbar") built under "Health" once the unit shows it.
    static nlohmann::json UnitJson(const UnitSpec& s);
    // Writes assets/<path>.json in the test's assets folder.
    void WriteTemplate(const std::string& path, const nlohmann::json& j);
    // A prototype from JSON (not in the scene).
    static Object* Prototype(const nlohmann::json& j);
    // Creates the unit in the scene, marks its side and registers it, as its creators do.
    Character* Spawn(const UnitSpec& s);
    // Both castle anchors with their defence posts.
    void Castles(const glm::vec3& playerPost, const glm::vec3& opponentPost);

    std::filesystem::path dir_;
};

}  // namespace sf::test
