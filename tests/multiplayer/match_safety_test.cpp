// What the host accepts from the other player: a unit only from the troop list, on the
// player's own half and paid from the host's own account of that player's gold; a bomb only
// when the host's copy of that player's bomb is charged; move orders only on own units.
#include "multiplayer/character_manager_multiplayer.h"
#include "multiplayer/character_multiplayer.h"
#include "multiplayer/game_manager_multiplayer.h"
#include "multiplayer/sides.h"
#include "platform/net/network_layer.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

constexpr uint32_t kClient = 2;

std::vector<uint8_t> Packet(uint32_t hash, uint32_t netId, std::vector<ParamValue> params) {
    auto message = EncodeMessage(*FindMessage(hash), netId, params);
    EXPECT_TRUE(message);
    std::vector<uint8_t> packet{static_cast<uint8_t>(LayerMessage::Game)};
    packet.insert(packet.end(), message->begin(), message->end());
    return packet;
}

class MatchSafetyTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        NetworkConfig c;
        c.playerTemplate = "Multiplayer/Player";
        c.startPositions = {{-70, 0, 0}, {70, 0, 0}};
        c.gameVersion = "safety";
        std::string err;
        auto& net = NetworkLayer::Get();
        net.ResetStats();
        ASSERT_TRUE(net.StartHost(c, "127.0.0.1", 0, err)) << err;
        // The other player, as if it had connected: handshake, then ready.
        net.Receive(kClient, WriteHello({kNetProtocolVersion, "safety", NetworkLayer::ClassTable(),
                                         net.TemplateTable()}));
        net.Receive(kClient, std::vector<uint8_t>{static_cast<uint8_t>(LayerMessage::Ready)});
        for (auto* army : World::FindObjectsOfType<CharacterManagerMultiplayer>())
            (army->identity()->ownerConnection() == 0 ? host_ : client_) = army;
        ASSERT_TRUE(host_ && client_);
        Step();  // both start: the host's copy of the client's army opens its account
    }
    void TearDown() override {
        NetworkLayer::Get().Stop();
        GameTest::TearDown();
    }
    void Send(uint32_t hash, uint32_t netId, std::vector<ParamValue> params) {
        NetworkLayer::Get().Receive(kClient, Packet(hash, netId, std::move(params)));
        Step();  // the RPCs that follow reach the host's own side
    }
    static size_t Units(const char* tag) { return Object::FindGameObjectsWithTag(tag).size(); }

    CharacterManagerMultiplayer* host_ = nullptr;
    CharacterManagerMultiplayer* client_ = nullptr;
};

TEST_F(MatchSafetyTest, AUnitNeedsATroopTheOwnHalfAndTheHostsCountOfTheGold) {
    EXPECT_EQ(GameManagerMultiplayer::Count(), 2u);
    const uint32_t id = client_->netId();
    const float start = client_->serverGold;
    const float knight = static_cast<float>(client_->troops[0].troopCosts);
    ASSERT_GE(start, knight);

    struct Case {
        const char* what;
        glm::vec3 at;
        int32_t unit;
        const char* line;
    };
    const Case refused[] = {
        {"no such troop", {20, 0, 0}, 7, "refused a unit: there is no troop 7"},
        {"negative troop", {20, 0, 0}, -1, "refused a unit: there is no troop -1"},
        {"the other half", {-20, 0, 0}, 0, "refused a unit: not on the player's own half"},
        {"nobody's strip", {1.5f, 0, 0}, 0, "refused a unit: not on the player's own half"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        Send(msg::CmdSpawnUnit, id, {c.at, c.unit});
        EXPECT_TRUE(log->Contains(c.line));
        EXPECT_EQ(Units(tags::Player2Unit), 0u);
        EXPECT_EQ(client_->serverGold, start);
    }

    // Paid from the host's account until it runs dry, whatever the client believes it has.
    int bought = 0;
    while (client_->serverGold >= knight) {
        Send(msg::CmdSpawnUnit, id, {glm::vec3(20, 0, bought * 2.0f), int32_t{0}});
        ++bought;
    }
    EXPECT_EQ(Units(tags::Player2Unit), static_cast<size_t>(bought));
    Send(msg::CmdSpawnUnit, id, {glm::vec3(20, 0, -4), int32_t{0}});
    EXPECT_TRUE(log->Contains("refused a unit:"));
    EXPECT_TRUE(log->Contains("gold is not enough"));
    EXPECT_EQ(Units(tags::Player2Unit), static_cast<size_t>(bought));
    // Each unit of the client is given its side, and the client's authority.
    for (Object* o : Object::FindGameObjectsWithTag(tags::Player2Unit)) {
        EXPECT_EQ(o->GetComponent<NetworkIdentity>()->ownerConnection(), static_cast<int>(kClient));
        EXPECT_EQ(o->GetComponent<CharacterMultiplayer>()->attackTag, tags::Player1Unit);
    }

    // Income on the host's account follows the same timer as the client's own.
    StepSeconds(1.05f);
    EXPECT_GE(client_->serverGold, static_cast<float>(client_->addGold) - 0.01f);
}

TEST_F(MatchSafetyTest, ABombNeedsAFullChargeOnTheHostsCopy) {
    Ref<Object> victim =
        Instantiate(client_->troops[0].deployableTroops.get(), {-20, 0, 0}, glm::quat(1, 0, 0, 0));
    victim->SetTag(tags::Player1Unit);
    victim->GetComponent<CharacterMultiplayer>()->lives = 100;
    Send(msg::CmdSpawnExplosion, client_->netId(), {glm::vec3(-20, 0, 0)});
    EXPECT_TRUE(log->Contains("refused a bomb: it is not charged"));
    EXPECT_EQ(victim->GetComponent<CharacterMultiplayer>()->lives, 100);

    StepSeconds(1.0f / client_->bombLoadingSpeed + 0.1f);
    victim->GetComponent<CharacterMultiplayer>()->lives = 100;
    Send(msg::CmdSpawnExplosion, client_->netId(), {glm::vec3(-20, 0, 0)});
    EXPECT_LT(client_->serverBombProgress, 0.01f);  // spent, and one frame of charging since
    EXPECT_TRUE(!victim || victim->GetComponent<CharacterMultiplayer>()->lives < 1.0f);
    Step();
    EXPECT_FALSE(victim);  // the host removes a unit whose lives ran out
}

TEST_F(MatchSafetyTest, MoveOrdersOnlyOnTheSendersOwnUnits) {
    Object* mine =
        Instantiate(client_->troops[0].deployableTroops.get(), {-20, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(NetworkLayer::Get().Spawn(mine, 0));  // the host's unit
    Send(msg::CmdGoToClickedPosition, mine->GetComponent<NetworkIdentity>()->netId(),
         {glm::vec3(0, 0, 10)});
    EXPECT_FALSE(mine->GetComponent<CharacterMultiplayer>()->goingToClickedPos());
    EXPECT_EQ(NetworkLayer::Get().stats().dropsByKind.at("no authority"), 1u);
}

}  // namespace
}  // namespace sf
