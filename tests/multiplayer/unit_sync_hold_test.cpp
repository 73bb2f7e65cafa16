// Which of a unit's synchronised fields wait: `currentTargetPosition` only matters to a client
// while its copy attacks a unit without a move order, and then only once it has moved by a
// centimetre since the clients last heard of it (counted from that value, so creeping adds up).
#include "multiplayer/character_multiplayer.h"

#include "support/engine_fixture.h"

namespace sf {
namespace {

using CharacterMultiplayerSyncTest = test::EngineTest;

TEST_F(CharacterMultiplayerSyncTest, TargetPositionWaitsWhileNoClientReadsItOrItBarelyMoved) {
    auto* unit = Object::Create("Knight")->AddComponent<CharacterMultiplayer>();
    auto sent = [&] {  // what the layer does at an interval: write the update, clear the bits
        NetWriter w;
        unit->OnSerialize(w, false);
        unit->ClearAllDirtyBits();
    };
    auto heldAfter = [&](int32_t destination, bool moveOrder, glm::vec3 to) {
        unit->destination = destination;
        unit->SetGoingToClickedPos(moveOrder);
        unit->SetCurrentTargetPosition(to);
        return unit->SyncBitsHeldBack() & syncbit::CurrentTargetPosition;
    };
    struct Case {
        const char* what;
        int32_t destination;
        bool moveOrder;
        glm::vec3 to;
        bool held;
    };
    const Case cases[] = {
        {"going to the castle", CharacterMultiplayer::GoToCastle, false, {5, 0, 0}, true},
        {"at the castle", CharacterMultiplayer::AttackCastle, false, {6, 0, 0}, true},
        {"under a move order", CharacterMultiplayer::AttackUnit, true, {7, 0, 0}, true},
        {"attacking, moved far", CharacterMultiplayer::AttackUnit, false, {8, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(heldAfter(c.destination, c.moveOrder, c.to) != 0, c.held);
    }
    sent();  // the clients now have (8, 0, 0)
    const auto attack = CharacterMultiplayer::AttackUnit;
    EXPECT_TRUE(heldAfter(attack, false, {8.006f, 0, 0}));
    EXPECT_EQ(unit->syncVarDirtyBits() & syncbit::CurrentTargetPosition,
              syncbit::CurrentTargetPosition);  // changed, and still to be sent
    EXPECT_FALSE(heldAfter(attack, false, {8.012f, 0, 0}));
}

}  // namespace
}  // namespace sf
