// The health bar turn may skip a frame when nothing it reads moved; whatever moves, the holder
// must end up bit for bit where a plain look-at leaves it.
#include <cstring>

#include "battle/health_bar_turn.h"
#include "battle_fixture.h"
#include "platform/core/object.h"

namespace sf::test {
namespace {

class HealthBarTurnTest : public BattleTest {};

bool SameBits(const glm::quat& a, const glm::quat& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(HealthBarTurnTest, EndsExactlyWhereALookAtLeavesTheHolder) {
    // Two identical units: one turned through the skipping turn, one by a look-at every time.
    struct Rig {
        Object* unit;
        Object* holder;
    };
    auto makeRig = [](Object* under) {
        Object* unit = Object::Create("Unit");
        if (under) unit->transform().SetParent(&under->transform());
        Object* holder = Object::Create("Health");
        holder->transform().SetParent(&unit->transform());
        holder->transform().SetLocalPosition({0.0f, 2.5f, 0.0f});
        return Rig{unit, holder};
    };
    Object* base = Object::Create("Base");
    base->transform().SetPosition({1.0f, 0.0f, -2.0f});
    base->transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    for (Object* under : {static_cast<Object*>(nullptr), base}) {
        SCOPED_TRACE(under ? "a unit under a parent" : "a unit at the top");
        const Rig turned = makeRig(under), plain = makeRig(under);
        HealthBarTurn turn;
        glm::vec3 camera{0.0f, 30.0f, -44.0f};
        using Change = void (*)(Object& unit, Object& holder, glm::vec3& camera);
        const std::pair<const char*, Change> changes[] = {
            {"nothing", [](Object&, Object&, glm::vec3&) {}},
            {"nothing again", [](Object&, Object&, glm::vec3&) {}},
            {"the unit walks", [](Object& u, Object&, glm::vec3&) {
                 u.transform().SetPosition(u.transform().position() + glm::vec3(0.3f, 0, 0.1f));
             }},
            {"the unit turns", [](Object& u, Object&, glm::vec3&) {
                 u.transform().SetEulerAngles({0.0f, 75.0f, 0.0f});
             }},
            {"the unit grows", [](Object& u, Object&, glm::vec3&) {
                 u.transform().SetLocalScale({1.5f, 1.5f, 1.5f});
             }},
            {"the holder is raised", [](Object&, Object& h, glm::vec3&) {
                 h.transform().SetLocalPosition({0.0f, 3.0f, 0.0f});
             }},
            {"something else turns the holder", [](Object&, Object& h, glm::vec3&) {
                 h.transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
             }},
            {"the camera moves", [](Object&, Object&, glm::vec3& c) { c.x += 5.0f; }},
            {"the camera comes back", [](Object&, Object&, glm::vec3& c) { c.x -= 5.0f; }},
            {"a zero turns negative", [](Object& u, Object&, glm::vec3&) {
                 glm::vec3 p = u.transform().localPosition();
                 p.y = -0.0f;
                 u.transform().SetLocalPosition(p);
             }},
        };
        for (const auto& [what, change] : changes) {
            SCOPED_TRACE(what);
            glm::vec3 plainCamera = camera;
            change(*turned.unit, *turned.holder, camera);
            change(*plain.unit, *plain.holder, plainCamera);
            turn.Face(turned.unit->transform(), turned.holder->transform(), camera);
            plain.holder->transform().LookAt(2.0f * plain.unit->transform().position() - camera);
            EXPECT_TRUE(SameBits(turned.holder->transform().localRotation(),
                                 plain.holder->transform().localRotation()));
        }
    }
}

}  // namespace
}  // namespace sf::test
