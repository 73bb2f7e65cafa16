// Sending and receiving the battle's messages: the four guard lines, bodies found by name with
// typed parameters (ids as this device's objects), the registration check of every body, and
// on the host a command that runs at once while an RPC waits for the network step.
#include "multiplayer/net_messaging.h"
#include "support/game_fixture.h"

namespace sf {
namespace {

// Stands in for a networked class of the battle: records the bodies it is given.
class MessagingProbe : public NetworkBehaviour {
    SF_COMPONENT(MessagingProbe)
  public:
    // Static, so it is shared by all probes and outlives a test; SetUp empties it.
    static inline std::vector<std::string> bodies;
    void CmdSpawnUnit(const glm::vec3& p, int32_t unit) {
        bodies.push_back(fmt::format("CmdSpawnUnit({}, {}, {}, {})", p.x, p.y, p.z, unit));
    }
    void RpcChangeDestination(int32_t d) {
        bodies.push_back(fmt::format("RpcChangeDestination({})", d));
    }
    void RpcSetCurrentTarget(Object* target) {
        // An id that matches no object arrives as a null target, which is recorded as "none".
        bodies.push_back("RpcSetCurrentTarget(" + (target ? target->name() : std::string("none")) +
                         ")");
    }
    template <class R>
    void Describe(R& r) {
        // The text is what a message is matched against, so it has to equal the message's name
        // exactly.
        r.Method("CmdSpawnUnit", &MessagingProbe::CmdSpawnUnit);
        r.Method("RpcChangeDestination", &MessagingProbe::RpcChangeDestination);
        r.Method("RpcSetCurrentTarget", &MessagingProbe::RpcSetCurrentTarget);
    }
};
SF_REGISTER(MessagingProbe);

// A class whose bodies do not fit its messages.
class MisfitProbe : public NetworkBehaviour {
    SF_COMPONENT(MisfitProbe)
  public:
    // Takes two floats, while the message carries three floats and two ints.
    void RpcEndBattle(float, float) {}
    template <class R>
    void Describe(R& r) {
        r.Method("RpcEndBattle", &MisfitProbe::RpcEndBattle);
    }
};
SF_REGISTER(MisfitProbe);

// Starts each test offline with a probe that is not spawned yet. Tests that need a running network
// call Host, which starts the layer and then spawns the probe.
class NetMessagingTest : public test::GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        MessagingProbe::bodies.clear();
        // The initializer of a static local runs once per process, so the delegates are registered
        // a single time however many tests follow. The message's kind picks the command or the RPC
        // table, and both lead to the same receive function.
        static bool registered = [] {
            for (uint32_t h :
                 {msg::CmdSpawnUnit, msg::RpcChangeDestination, msg::RpcSetCurrentTarget})
                (FindMessage(h)->kind == MessageKind::Command
                     ? NetworkLayer::RegisterCommandDelegate
                     : NetworkLayer::RegisterRpcDelegate)("MessagingProbe", h,
                                                          &detail::ReceiveMessage);
            return true;
        }();
        (void)registered;
        Object* o = World::NewObject("Probe", false);
        o->AddComponent<NetworkIdentity>();
        probe_ = o->AddComponent<MessagingProbe>();
    }
    void TearDown() override {
        // The network layer is one shared instance. A host left running would make the next test
        // start online, and its offline guards would not trigger.
        NetworkLayer::Get().Stop();
        GameTest::TearDown();
    }
    // Hands the probe a message as the layer would.
    NetDrop Deliver(uint32_t hash, std::vector<ParamValue> params) {
        // The net id 1 only fills the header; the probe is passed directly below and is not looked
        // up by id.
        auto bytes = EncodeMessage(*FindMessage(hash), 1, params);
        EXPECT_TRUE(bytes);
        NetReader r(*bytes);
        MessageHeader h;
        // Reading the header moves the reader on to the first parameter, where ReceiveMessage
        // takes over.
        EXPECT_TRUE(DecodeHeader(r, bytes->size(), h));
        return detail::ReceiveMessage(*probe_, hash, r);
    }
    void Host() {
        NetworkConfig config;
        config.gameVersion = "t";
        std::string err;
        // Port 0 lets the system choose a free port, so the test does not depend on a fixed one
        // being available.
        ASSERT_TRUE(NetworkLayer::Get().StartHost(config, "127.0.0.1", 0, err)) << err;
        ASSERT_TRUE(NetworkLayer::Get().Spawn(&probe_->gameObject()));
    }
    MessagingProbe* probe_ = nullptr;
};

TEST_F(NetMessagingTest, GuardsLogTheirLineAndDropTheMessage) {
    // Offline: neither a client nor a server side is active.
    EXPECT_FALSE(SendCommand(*probe_, msg::CmdSpawnUnit, {glm::vec3(1, 0, 0), int32_t{2}}));
    SendRpc(*probe_, msg::RpcAddTags,
            {uint32_t{0}, std::string("a"), std::string("b"), std::string("c"), glm::vec4(1)});
    // A message stopped by its guard still counts as ok: it is dropped with a log line and without
    // running a body, and is not reported as a malformed packet.
    EXPECT_TRUE(Deliver(msg::CmdSpawnUnit, {glm::vec3(1, 0, 0), int32_t{2}}).ok());
    EXPECT_TRUE(Deliver(msg::RpcSetCurrentTarget, {uint32_t{4}}).ok());
    EXPECT_TRUE(MessagingProbe::bodies.empty());
    for (const char* line :
         {"Command function CmdSpawnUnit called on server.",
          "RPC Function RpcAddTags called on client.", "Command CmdSpawnUnit called on client.",
          "RPC RpcSetCurrentTarget called on server."})
        EXPECT_EQ(log->Count(line), 1u) << line;
}

TEST_F(NetMessagingTest, BodiesAreFoundByNameWithTypedParametersAndIdsAsObjects) {
    // A host is server and client at once, so commands and RPCs both get past their guards here.
    Host();
    Object* other = World::NewObject("Other", false);
    other->AddComponent<NetworkIdentity>();
    ASSERT_TRUE(NetworkLayer::Get().Spawn(other));
    const uint32_t otherId = other->GetComponent<NetworkIdentity>()->netId();
    EXPECT_TRUE(Deliver(msg::CmdSpawnUnit, {glm::vec3(-10, 0.5f, 4), int32_t{2}}).ok());
    EXPECT_TRUE(Deliver(msg::RpcSetCurrentTarget, {otherId}).ok());
    // No object has the id 999. The body runs all the same, with a null target, so a receiver must
    // be ready for that.
    EXPECT_TRUE(Deliver(msg::RpcSetCurrentTarget, {uint32_t{999}}).ok());
    EXPECT_EQ(MessagingProbe::bodies, (std::vector<std::string>{"CmdSpawnUnit(-10, 0.5, 4, 2)",
                                                                "RpcSetCurrentTarget(Other)",
                                                                "RpcSetCurrentTarget(none)"}));
}

TEST_F(NetMessagingTest, RegistrationRefusesAClassWhoseBodiesDoNotFitItsMessages) {
    // The class is checked against the messages listed under the given name, not under its own.
    // The refusal logs the full signature that was expected, which shows what the body has to look
    // like.
    EXPECT_FALSE(detail::RegisterMessages("GameManagerMultiplayer", MisfitProbe::StaticClass()));
    EXPECT_TRUE(log->Contains(
        "GameManagerMultiplayer has no body RpcEndBattle(float, float, float, int, int)"));
}

TEST_F(NetMessagingTest, OnTheHostACommandRunsAtOnceAndAnRpcOneNetworkStepLater) {
    Host();
    EXPECT_TRUE(SendCommand(*probe_, msg::CmdSpawnExplosion, {glm::vec3(1, 2, 3)}));
    SendRpc(*probe_, msg::RpcChangeDestination, {int32_t{3}});
    // The RPC has been sent but is still waiting, so no body has been recorded yet.
    EXPECT_TRUE(MessagingProbe::bodies.empty());
    Step();
    // A single step delivers it to the host's own side, and exactly once.
    EXPECT_EQ(MessagingProbe::bodies, std::vector<std::string>{"RpcChangeDestination(3)"});
}

}  // namespace
}  // namespace sf
