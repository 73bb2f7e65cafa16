// Castle parts breaking: debris, explosion, the decisive part.
#include <glm/gtc/quaternion.hpp>

#include "battle/castle.h"
#include "battle/manager.h"
#include "battle_fixture.h"

namespace sf::test {
namespace {

using nlohmann::json;

// Adds the explosion template that a breaking part loads by path; without it there would be
// nothing for the tests to find.
class CastleTest : public BattleTest {
  protected:
    void SetUp() override {
        BattleTest::SetUp();
        WriteTemplate("Game/Explosion", {{"name", "Explosion"}});
    }
    static std::vector<Object*> Named(const std::string& name) {
        std::vector<Object*> found;
        // An object already marked destroyed does not count, even if the world still lists it.
        for (Object* o : World::Objects())
            if (o->name() == name && !o->isDestroyed()) found.push_back(o);
        return found;
    }
};

TEST_F(CastleTest, BrokenPartsLeaveDebrisAndAnExplosionAndTheKeepWins) {
    struct Case {
        const char* name;
        const char* tag;
        bool decisive, withDebris;
        float lives, debrisYaw;
        bool wins;
    };
    const Case cases[] = {
        {"Tower", "Enemy Castle", false, true, 0.0f, 30.0f, false},  // exactly 0 breaks
        {"Castle gate", "Enemy Castle", false, true, -5.0f, 0.0f, false},  // the gate: unrotated
        {"1", "Player Castle", false, true, -1.0f, 0.0f, false},
        {"Keep", "Enemy Castle", true, false, 0.0f, 0.0f, true},  // no debris, still explodes
        {"Keep", "Player Castle", true, true, 0.0f, 30.0f, false},  // the player's keep wins nothing
    };
    Object* debrisProto = Prototype({{"name", "Debris"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.tag);
        // The flag is static and outlives a case: the opponent's keep sets it, and the player's
        // keep after it must find it false.
        Manager::victory = false;
        Object* part = Object::Create(c.name);
        part->SetTag(c.tag);
        part->transform().SetPosition({4, 0, 2});
        // Turned on all three axes to show what the debris keeps: the tower's takes over only the
        // yaw of 30, the gate's none of it.
        part->transform().SetRotation(QuatFromEuler({10.0f, 30.0f, 5.0f}));
        auto* castle = part->AddComponent<Castle>();
        castle->lives = 50.0f;
        castle->_victoryOnDestroy = c.decisive;
        if (c.withDebris) castle->fracture = debrisProto;
        Step(2);
        EXPECT_TRUE(Named("Debris").empty()) << "whole while it has lives";
        // The reference turns false once the object is destroyed, which the raw pointer could not
        // tell.
        const Ref<Object> whole(part);
        castle->lives = c.lives;
        // Called by hand because after a whole Step the part would be gone and its lives
        // unreadable; -5 must read as 0 here.
        castle->Update();  // the frame it breaks in, read before the frame ends
        EXPECT_FLOAT_EQ(castle->lives, 0.0f) << "never negative strength";
        Step();
        EXPECT_FALSE(whole) << "gone at the end of the frame";
        const auto debris = Named("Debris");
        ASSERT_EQ(debris.size(), c.withDebris ? 1u : 0u);
        if (c.withDebris) {
            const glm::vec3 e = debris[0]->transform().eulerAngles();
            EXPECT_NEAR(e.x, 0.0f, 0.01f);
            EXPECT_NEAR(e.y, c.debrisYaw, 0.01f);
            EXPECT_NEAR(e.z, 0.0f, 0.01f);
            // Debris and explosion are removed so that the next case counts from zero; the Step at
            // the end completes the removal.
            World::Destroy(debris[0]);
        }
        const auto explosions = Named("Explosion");
        ASSERT_EQ(explosions.size(), 1u);
        // The explosion appears three units above the part, which stands at (4, 0, 2).
        EXPECT_EQ(explosions[0]->transform().position(), glm::vec3(4, 3, 2));
        World::Destroy(explosions[0]);
        EXPECT_TRUE(log->Contains("path = Game/Explosion"));
        EXPECT_EQ(Manager::victory, c.wins);
        Step();
    }
}

}  // namespace
}  // namespace sf::test
