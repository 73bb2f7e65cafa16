// Sending and receiving the battle's messages: the four guard lines, and on the host a command
// that runs at once while an RPC waits for the network step.
#include "multiplayer/net_messaging.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Stands in for a networked class of the battle: records the bodies it is given.
class MessagingProbe : public NetworkBehaviour {
    SF_COMPONENT(MessagingProbe)
  public:
    static inline std::vector<std::pair<uint32_t, std::vector<ParamValue>>> bodies;
    void OnNetworkMessage(uint32_t hash, const std::vector<ParamValue>& p) {
        bodies.push_back({hash, p});
    }
};
SF_REGISTER(MessagingProbe);

class NetMessagingTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        MessagingProbe::bodies.clear();
        Object* o = World::NewObject("Probe", false);
        o->AddComponent<NetworkIdentity>();
        probe_ = o->AddComponent<MessagingProbe>();
    }
    void TearDown() override {
        NetworkLayer::Get().Stop();
        EngineTest::TearDown();
    }
    MessagingProbe* probe_ = nullptr;
};

TEST_F(NetMessagingTest, GuardsLogTheirLineAndDropTheMessage) {
    // Offline: neither a client nor a server side is active.
    EXPECT_FALSE(SendCommand(*probe_, msg::CmdSpawnUnit, {glm::vec3(1, 0, 0), int32_t{2}}));
    SendRpc(*probe_, msg::RpcAddTags,
            {uint32_t{0}, std::string("a"), std::string("b"), std::string("c"), glm::vec4(1)});
    auto call = [&](uint32_t hash, std::vector<ParamValue> params) {
        auto bytes = EncodeMessage(*FindMessage(hash), 1, params);
        ASSERT_TRUE(bytes);
        NetReader r(*bytes);
        MessageHeader h;
        ASSERT_TRUE(DecodeHeader(r, bytes->size(), h));
        auto body = [](NetworkBehaviour& b, uint32_t hh, const std::vector<ParamValue>& p) {
            static_cast<MessagingProbe&>(b).OnNetworkMessage(hh, p);
        };
        EXPECT_TRUE(detail::ReceiveMessage(*probe_, hash, r, body).ok());
    };
    call(msg::CmdSpawnUnit, {glm::vec3(1, 0, 0), int32_t{2}});
    call(msg::RpcSetCurrentTarget, {uint32_t{4}});
    EXPECT_TRUE(MessagingProbe::bodies.empty());
    for (const char* line :
         {"Command function CmdSpawnUnit called on server.",
          "RPC Function RpcAddTags called on client.", "Command CmdSpawnUnit called on client.",
          "RPC RpcSetCurrentTarget called on server."})
        EXPECT_EQ(log->Count(line), 1u) << line;
}

TEST_F(NetMessagingTest, OnTheHostACommandRunsAtOnceAndAnRpcOneNetworkStepLater) {
    static bool registered = [] {
        NetworkLayer::RegisterRpcDelegate(
            "MessagingProbe", msg::RpcChangeDestination,
            [](NetworkBehaviour& b, uint32_t hash, NetReader& r) {
                return detail::ReceiveMessage(
                    b, hash, r,
                    [](NetworkBehaviour& t, uint32_t h, const std::vector<ParamValue>& p) {
                        static_cast<MessagingProbe&>(t).OnNetworkMessage(h, p);
                    });
            });
        return true;
    }();
    (void)registered;
    NetworkConfig config;
    config.gameVersion = "t";
    std::string err;
    // No player template: the host still runs, without player objects.
    ASSERT_TRUE(NetworkLayer::Get().StartHost(config, "127.0.0.1", 0, err)) << err;
    ASSERT_TRUE(NetworkLayer::Get().Spawn(&probe_->gameObject()));

    EXPECT_TRUE(SendCommand(*probe_, msg::CmdSpawnExplosion, {glm::vec3(1, 2, 3)}));
    SendRpc(*probe_, msg::RpcChangeDestination, {int32_t{3}});
    EXPECT_TRUE(MessagingProbe::bodies.empty());
    Step();
    ASSERT_EQ(MessagingProbe::bodies.size(), 1u);
    EXPECT_EQ(MessagingProbe::bodies[0].first, msg::RpcChangeDestination);
    EXPECT_EQ(std::get<int32_t>(MessagingProbe::bodies[0].second[0]), 3);
}

}  // namespace
}  // namespace sf
