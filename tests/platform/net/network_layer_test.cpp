// The networking layer: host-local RPC timing, the handshake, commands only from the owner,
// hostile input dropped and counted, client-side spawning by template path, and a real
// loopback session against a bare ENet client speaking the layer's protocol.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/net/network_layer.h"
#include "support/engine_fixture.h"

namespace sf {
namespace {

// Drives the single NetworkLayer behind Get() in three ways: packets handed straight to Receive
// under a chosen peer number, a client session that stays connecting, and a BareClient talking to
// the host over loopback. Small builders produce the packet bytes, and NetProbe notes each command
// or RPC it handles in a static list that the tests read back. The fixture clears that list and
// the layer's counters and writes the templates before each test. A peer has to send its hello and
// then Ready before its game messages count.
constexpr uint32_t kPing = 0x91000001;  // a command taking one int32
constexpr uint32_t kEcho = 0x92000002;  // an RPC taking one int32
constexpr uint32_t kAim = 0x92000003;   // the same, and only its latest copy counts

// A networked class with one command, one RPC and one synchronised int.
class NetProbe : public NetworkBehaviour {
    SF_COMPONENT(NetProbe)
  public:
    int value = 0;
    // Handed to the layer by SyncBitsHeldBack; a bit set here stays dirty but is left out of the
    // regular syncs.
    uint32_t holdBits = 0;  // synchronised bits to hold back
    // Shared by the probes of every object, so an entry tells the hash and parameter but not which
    // object was called.
    static inline std::vector<std::pair<uint32_t, int32_t>> calls;
    static inline int localPlayerStarts = 0;

    // Setting the value it already has marks nothing dirty; bit 1 is the one OnSerialize tests
    // before writing the value.
    void SetValue(int v) {
        if (v == value) return;
        value = v;
        SetDirtyBit(1);
    }
    void OnStartLocalPlayer() override { ++localPlayerStarts; }
    uint32_t SyncBitsHeldBack() const override { return holdBits; }
    // Initial state is the value alone, while an update starts with the dirty mask, so 12 goes out
    // as mask 1 followed by 12. With nothing dirty the mask 0 is still written, but the result is
    // false.
    bool OnSerialize(NetWriter& w, bool initial) override {
        if (!initial) w.PackedUInt32(syncVarDirtyBits());
        if (initial || (syncVarDirtyBits() & 1)) w.Int32(value);
        return initial || syncVarDirtyBits() != 0;
    }
    // Must read exactly what OnSerialize writes. The value goes through a local and is stored only
    // after the reader and the mask are checked, so a truncated block or an unknown bit leaves the
    // old value in place.
    bool OnDeserialize(NetReader& r, bool initial) override {
        const uint32_t mask = initial ? 1 : r.PackedUInt32();
        const int v = (mask & 1) ? r.Int32() : value;
        if (!r.ok() || mask > 1) return false;
        value = v;
        return true;
    }
    // Serves commands and RPCs alike. The parameter is read before the call is recorded, so a
    // short message leaves no entry; an empty NetDrop means the message was accepted.
    static NetDrop Handle(NetworkBehaviour&, uint32_t hash, NetReader& r) {
        const int32_t v = r.Int32();
        if (!r.ok()) return {"truncated", "parameter"};
        calls.push_back({hash, v});
        return {};
    }
    // The static initialiser runs its lambda on the first call only, so the delegates are
    // registered once per process although SetUp calls this before each test.
    static void RegisterOnce() {
        static bool done = [] {
            NetworkLayer::RegisterCommandDelegate("NetProbe", kPing, &Handle);
            NetworkLayer::RegisterRpcDelegate("NetProbe", kEcho, &Handle);
            NetworkLayer::RegisterRpcDelegate("NetProbe", kAim, &Handle);
            NetworkLayer::RegisterLatestWins(kAim);
            NetworkLayer::RegisterClass("NetProbe", 0);
            return true;
        }();
        (void)done;
    }
};
SF_REGISTER(NetProbe);

std::vector<uint8_t> GameMessage(int16_t kind, uint32_t hash, uint32_t netId,
                                 std::optional<int32_t> param = std::nullopt) {
    NetWriter w;
    // Holds the place of the length, which is known only at the end. The patch counts neither the
    // length nor the kind, two bytes each: a message of 12 bytes records 8.
    w.UInt16(0);
    w.Int16(kind);
    w.PackedUInt32(hash);
    w.PackedUInt32(netId);
    // Without a parameter the message ends after the object id, still with a correct length, which
    // is how the truncated command is made.
    if (param) w.Int32(*param);
    w.PatchUInt16(0, static_cast<uint16_t>(w.size() - 4));
    return w.Take();
}

std::vector<uint8_t> Layer(LayerMessage t, std::span<const uint8_t> body = {}) {
    NetWriter w;
    w.UInt8(static_cast<uint8_t>(t));
    w.Bytes(body);
    return w.Take();
}

// The hello of a program like this one (the templates as the fixture's host lists them).
std::vector<uint8_t> Hello(std::string_view version,
                           std::vector<std::string> table = NetworkLayer::ClassTable(),
                           std::vector<std::string> templates = {"Net/Player", "Net/Thing",
                                                                 "Net/Plain"}) {
    // The default templates are the player template followed by the spawnable ones in the order
    // SetUp lists them; the host compares order as well as content.
    return WriteHello({kNetProtocolVersion, std::string(version), table, templates});
}

class NetworkLayerTest : public test::EngineTest {
  public:
    // Gives BareClient, which is not derived from the fixture, a way to advance the host.
    void StepOnce() { Step(); }

  protected:
    void SetUp() override {
        EngineTest::SetUp();
        NetProbe::RegisterOnce();
        NetProbe::calls.clear();
        NetProbe::localPlayerStarts = 0;
        // mkdtemp replaces the X's in place, so this has to be a writable array, and dir_ is
        // copied from it afterwards.
        char pattern[] = "/tmp/sf-net-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Has to come before the Write calls, which ask Resources::FilePath where a template
        // belongs.
        Application::SetAssetsPath(dir_);
        const char* networked =
            R"({"name": "%s", "components": [{"type": "NetworkIdentity"}, {"type": "NetProbe"}]})";
        for (const char* name : {"Player", "Thing"}) {
            char text[256];
            std::snprintf(text, sizeof text, networked, name);
            Write(std::string("Net/") + name, text);
        }
        // Has no NetworkIdentity although it is listed as spawnable below, so a spawn of it can be
        // refused for not being networked.
        Write("Net/Plain", R"({"name": "Plain"})");
        config_.playerTemplate = "Net/Player";
        config_.startPositions = {{-20, 0, 0}, {20, 0, 0}};
        config_.spawnableTemplates = {"Net/Thing", "Net/Plain"};
        config_.gameVersion = "test-1";
        // The layer outlives a single test, and the tests compare its drop counters with exact
        // numbers.
        NetworkLayer::Get().ResetStats();
    }
    void TearDown() override {
        // The session ends while the fixture's engine is still up; the templates are deleted last.
        NetworkLayer::Get().Stop();
        EngineTest::TearDown();
        Application::SetAssetsPath("");
        std::filesystem::remove_all(dir_);
    }
    void Write(const std::string& path, const std::string& text) {
        const std::filesystem::path file = Resources::FilePath(path);
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // anything loads it.
        std::ofstream(file) << text;
    }
    void Host() {
        // Port 0 lets the system pick a free one; a test that connects reads the result from
        // net.port().
        std::string err;
        ASSERT_TRUE(NetworkLayer::Get().StartHost(config_, "127.0.0.1", 0, err)) << err;
    }
    // A peer that has passed the handshake and is ready, as if it had connected.
    Object* ReadyPeer(uint32_t peer) {
        auto& net = NetworkLayer::Get();
        // The hello must come first, since a Ready from a peer that has not been welcomed is
        // dropped. No connection stands behind the peer number; Receive takes the bytes as if they
        // had arrived.
        net.Receive(peer, Hello(config_.gameVersion));
        net.Receive(peer, Layer(LayerMessage::Ready));
        for (Object* o : World::Objects())
            if (auto* ni = o->GetComponent<NetworkIdentity>();
                ni && ni->isPlayer() && ni->ownerConnection() == static_cast<int>(peer))
                return o;
        // Reached when the host made no player for this peer, for example after refusing its
        // hello.
        return nullptr;
    }
    // Counts log lines rather than drops: a kind of drop is logged once however often it happens,
    // while the counters in stats() keep rising.
    size_t DropLines() {
        size_t n = 0;
        for (auto& l : log->lines) n += l.text.find("dropped a message") != std::string::npos;
        return n;
    }
    NetworkConfig config_;
    std::string dir_;
};

TEST_F(NetworkLayerTest, HostOwnRpcRunsInALaterNetworkStepNeverInsideTheSend) {
    Host();
    // The host's own player is the first networked object and gets id 1, which the tests use as a
    // literal.
    Object* player = NetworkLayer::Get().FindLocalObject(1);
    ASSERT_NE(player, nullptr);
    auto* ni = player->GetComponent<NetworkIdentity>();
    EXPECT_TRUE(ni->isLocalPlayer());
    EXPECT_TRUE(ni->hasAuthority());
    EXPECT_EQ(NetProbe::localPlayerStarts, 1);
    EXPECT_EQ(player->transform().position(), glm::vec3(-20, 0, 0));

    auto* probe = player->GetComponent<NetProbe>();
    probe->SendRPCInternal(GameMessage(kRpcKind, kEcho, 1, 42));
    // Checked before any step: running the RPC inside the send would already have left an entry
    // here.
    EXPECT_TRUE(NetProbe::calls.empty());
    Step();
    ASSERT_EQ(NetProbe::calls.size(), 1u);
    EXPECT_EQ(NetProbe::calls[0], std::make_pair(kEcho, 42));
}

TEST_F(NetworkLayerTest, HandshakeRefusesAnotherVersionOrClassTableAndAThirdPlayer) {
    Host();
    auto& net = NetworkLayer::Get();
    // Each attempt uses its own peer number, so no refusal depends on what an earlier peer sent.
    net.Receive(3, Hello("test-2"));
    EXPECT_TRUE(log->Contains("refused a client: version mismatch: the host runs test-1"));
    net.Receive(4, Hello(config_.gameVersion, {"NetProbe:0", "Stranger:0"}));
    EXPECT_TRUE(log->Contains("do not network the same classes"));
    // Spawns name templates by number, so both lists must be the same, in the same order.
    net.Receive(8, Hello(config_.gameVersion, NetworkLayer::ClassTable(),
                         {"Net/Player", "Net/Plain", "Net/Thing"}));
    EXPECT_TRUE(log->Contains("do not create the same networked templates"));
    // Peer 5 sent no hello, so its Ready is counted as a drop and it does not become a ready
    // client.
    net.Receive(5, Layer(LayerMessage::Ready));
    EXPECT_EQ(net.stats().dropsByKind.at("not ready"), 1u);
    EXPECT_EQ(net.readyClients(), 0u);

    // The refused peers took no place: this one still becomes the second player and gets the
    // second start position, x = 20. Only with it in does peer 7 find the match full.
    Object* second = ReadyPeer(6);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform().position(), glm::vec3(20, 0, 0));
    EXPECT_FALSE(second->GetComponent<NetworkIdentity>()->isLocalPlayer());
    EXPECT_EQ(net.readyClients(), 1u);
    net.Receive(7, Hello(config_.gameVersion));
    EXPECT_TRUE(log->Contains("the match already has two players"));
}

TEST_F(NetworkLayerTest, CommandsRunOnlyFromTheObjectsOwner) {
    Host();
    Object* theirs = ReadyPeer(2);
    ASSERT_NE(theirs, nullptr);
    const uint32_t theirId = theirs->GetComponent<NetworkIdentity>()->netId();
    auto& net = NetworkLayer::Get();
    net.Receive(2, Layer(LayerMessage::Game, GameMessage(kCommandKind, kPing, theirId, 5)));
    // The same command aimed at the host's player. Parameters 5 and 6 tell the two apart, so the
    // single recorded 5 shows which one ran.
    net.Receive(2, Layer(LayerMessage::Game, GameMessage(kCommandKind, kPing, 1, 6)));
    ASSERT_EQ(NetProbe::calls.size(), 1u);
    EXPECT_EQ(NetProbe::calls[0].second, 5);
    EXPECT_EQ(net.stats().dropsByKind.at("no authority"), 1u);
}

TEST_F(NetworkLayerTest, HostileInputIsDroppedCountedAndLoggedOncePerKind) {
    Host();
    Object* theirs = ReadyPeer(2);
    ASSERT_NE(theirs, nullptr);
    const uint32_t id = theirs->GetComponent<NetworkIdentity>()->netId();
    auto lyingLength = GameMessage(kCommandKind, kPing, id, 1);
    // Changes the first byte of the length field, so the recorded length no longer matches the
    // bytes that follow.
    lyingLength[0] += 3;
    auto truncatedParam = GameMessage(kCommandKind, kPing, id);
    struct Case {
        const char* what;
        std::vector<uint8_t> packet;
        const char* kind;
    };
    const Case cases[] = {
        {"empty packet", {}, "truncated"},
        {"unknown layer message", {99, 1, 2}, "unknown layer message"},
        {"a spawn from a client", Layer(LayerMessage::Spawn, std::vector<uint8_t>{1}),
         "unknown layer message"},
        {"header cut short", Layer(LayerMessage::Game, std::vector<uint8_t>{5, 0, 5}), "truncated"},
        {"a length that lies", Layer(LayerMessage::Game, lyingLength), "length mismatch"},
        {"unknown kind", Layer(LayerMessage::Game, GameMessage(7, kPing, id, 1)), "unknown kind"},
        {"an RPC from a client", Layer(LayerMessage::Game, GameMessage(kRpcKind, kEcho, id, 1)),
         "wrong direction"},
        {"unknown id", Layer(LayerMessage::Game, GameMessage(kCommandKind, kPing, 999, 1)),
         "unknown id"},
        {"unknown hash", Layer(LayerMessage::Game, GameMessage(kCommandKind, 0x93000003, id, 1)),
         "unknown hash"},
        {"truncated parameter", Layer(LayerMessage::Game, truncatedParam), "truncated"},
    };
    auto& net = NetworkLayer::Get();
    std::set<std::string> kinds;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // at() throws for a kind that has not been dropped yet, hence the count first. Some kinds
        // recur across cases, so the check is on the rise of 2 and not on a total.
        const uint64_t before =
            net.stats().dropsByKind.count(c.kind) ? net.stats().dropsByKind.at(c.kind) : 0;
        net.Receive(2, c.packet);
        net.Receive(2, c.packet);
        EXPECT_EQ(net.stats().dropsByKind.at(c.kind), before + 2);
        kinds.insert(c.kind);
    }
    EXPECT_TRUE(NetProbe::calls.empty());
    // Ten cases sent twice make 20 drops, but they fall into seven kinds, three of them being
    // truncated and two unknown layer messages, so seven lines are logged. Twenty is also below
    // the 100 malformed messages that end a connection.
    EXPECT_EQ(net.stats().messagesDropped, 2 * std::size(cases));
    EXPECT_EQ(DropLines(), kinds.size());
    EXPECT_FALSE(log->Contains("disconnecting"));
}

TEST_F(NetworkLayerTest, APeerThatKeepsSendingGarbageIsDisconnectedRefusalsDoNotCount) {
    Host();
    ASSERT_NE(ReadyPeer(2), nullptr);
    auto& net = NetworkLayer::Get();
    const auto notMine = Layer(LayerMessage::Game, GameMessage(kCommandKind, kPing, 1, 1));
    // A well-formed command on another's object is refused but not malformed. If these 150
    // counted, the limit of 100 would already be passed here.
    for (int i = 0; i < 150; ++i) net.Receive(2, notMine);
    EXPECT_FALSE(log->Contains("disconnecting"));
    // Stops one short of the limit, so the next message is the hundredth malformed one and brings
    // the disconnect.
    for (int i = 0; i < 99; ++i) net.Receive(2, std::vector<uint8_t>{99});
    EXPECT_FALSE(log->Contains("disconnecting"));
    net.Receive(2, std::vector<uint8_t>{99});
    EXPECT_TRUE(log->Contains("disconnecting a peer that keeps sending malformed messages"));
}

// A spawn naming its template by number, or by path when `number` is 0.
std::vector<uint8_t> SpawnOf(uint32_t id, uint32_t number, std::string_view path, uint8_t flags,
                             glm::vec3 pos, int32_t value) {
    NetWriter w;
    w.UInt8(static_cast<uint8_t>(LayerMessage::Spawn));
    w.PackedUInt32(id);
    w.PackedUInt32(number);
    // The path is on the wire only when the number says so; a reader has to look at the number
    // before it knows whether a string follows.
    if (number == kTemplateByPath) EXPECT_TRUE(w.String(path));
    w.UInt8(flags);
    w.Vector3(pos);
    if (!(flags & spawnflag::NoRotation)) w.Quaternion(glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    // One behaviour block follows. It is built in its own writer because its length goes ahead of
    // its bytes, and it holds the bare value, as OnSerialize writes initial state.
    w.PackedUInt32(1);
    NetWriter block;
    block.Int32(value);
    w.PackedUInt32(static_cast<uint32_t>(block.size()));
    w.Bytes(block.bytes());
    return w.Take();
}

// One packet carrying several messages, each as it would travel alone.
std::vector<uint8_t> Batch(const std::vector<std::vector<uint8_t>>& messages) {
    NetWriter w;
    w.UInt8(static_cast<uint8_t>(LayerMessage::Batch));
    for (auto& m : messages) WriteBatchEntry(w, m);
    return w.Take();
}

// A packet's messages, each as it would travel alone.
std::vector<std::vector<uint8_t>> Unbatch(std::span<const uint8_t> packet) {
    // Any other packet is returned as a single message, so callers can treat both forms alike.
    if (packet.empty() || packet[0] != static_cast<uint8_t>(LayerMessage::Batch))
        return {std::vector<uint8_t>(packet.begin(), packet.end())};
    std::vector<BatchEntry> entries;
    EXPECT_TRUE(ReadBatch(packet.subspan(1), entries).ok());
    std::vector<std::vector<uint8_t>> out;
    for (auto& e : entries) {
        // An entry keeps its type apart from its body, so the type byte is put back in front to
        // match what Layer builds.
        out.push_back({static_cast<uint8_t>(e.type)});
        out.back().insert(out.back().end(), e.body.begin(), e.body.end());
    }
    return out;
}

TEST_F(NetworkLayerTest, ClientCreatesOnlyListedTemplatesWithTheirStateAndFollowsSyncAndDestroy) {
    std::string err;
    auto& net = NetworkLayer::Get();
    // Nobody listens there: the session stays connecting, which is all this test needs.
    ASSERT_TRUE(net.StartClient(config_, "127.0.0.1", 9, err)) << err;

    // On the client side peer 1 stands for the host. The first spawnable number means Net/Thing,
    // the first entry of spawnableTemplates.
    net.Receive(1, SpawnOf(7, kFirstSpawnableNumber, "", spawnflag::Authority, {3, 0, 4}, 11));
    Object* thing = net.FindLocalObject(7);
    ASSERT_NE(thing, nullptr);
    EXPECT_EQ(thing->transform().position(), glm::vec3(3, 0, 4));
    EXPECT_EQ(thing->transform().rotation(), glm::angleAxis(1.0f, glm::vec3(0, 1, 0)));
    EXPECT_EQ(thing->GetComponent<NetProbe>()->value, 11);
    EXPECT_TRUE(thing->GetComponent<NetworkIdentity>()->hasAuthority());
    EXPECT_EQ(thing->templatePath(), "Net/Thing");

    const uint8_t player = spawnflag::Player | spawnflag::LocalPlayer | spawnflag::NoRotation;
    net.Receive(1, SpawnOf(8, kPlayerTemplateNumber, "", player, {}, 0));
    EXPECT_EQ(NetProbe::localPlayerStarts, 1);
    EXPECT_EQ(net.FindLocalObject(8)->templatePath(), "Net/Player");
    EXPECT_EQ(net.FindLocalObject(8)->transform().rotation(), glm::quat(1, 0, 0, 0));

    // Not listed, a number past the list, the player template without the player flag (by
    // path and by number), not networked, an id in use.
    net.Receive(1, SpawnOf(9, kTemplateByPath, "Units/Anything", 0, {}, 0));
    net.Receive(1, SpawnOf(12, 5, "", 0, {}, 0));
    net.Receive(1, SpawnOf(10, kTemplateByPath, "Net/Player", 0, {}, 0));
    net.Receive(1, SpawnOf(13, kPlayerTemplateNumber, "", 0, {}, 0));
    net.Receive(1, SpawnOf(11, kTemplateByPath, "Net/Plain", 0, {}, 0));
    net.Receive(1, SpawnOf(7, kTemplateByPath, "Net/Thing", 0, {}, 0));
    // Ids 9 to 13 each fail for their template, which makes five. Id 7 names an allowed template
    // and fails only because the object exists, so it is counted under another kind.
    EXPECT_EQ(net.stats().dropsByKind.at("refused template"), 5u);
    EXPECT_EQ(net.stats().dropsByKind.at("duplicate id"), 1u);
    for (uint32_t id : {9u, 10u, 11u, 12u, 13u}) EXPECT_EQ(net.FindLocalObject(id), nullptr);
    EXPECT_EQ(Object::Find("Plain"), nullptr);

    // One packet: a sync of both objects (ids rising by steps), then the first one's end.
    NetWriter sync;
    sync.UInt8(static_cast<uint8_t>(LayerMessage::Sync));
    sync.PackedUInt32(2);
    // Ids are written as steps from the previous one: 7, then 1 more for object 8.
    for (auto [step, value] : {std::pair{7, 12}, std::pair{1, 13}}) {
        sync.PackedUInt32(step);
        sync.PackedUInt32(1);      // blocks
        sync.PackedUInt32(0);      // behaviour index
        // The length is doubled to leave the lowest bit free: 0 for a whole block, 1 for a
        // difference. The two bytes are the mask and the value.
        sync.PackedUInt32(2 * 2);  // block length 2, whole
        sync.PackedUInt32(1);      // mask
        sync.Int32(value);
    }
    NetWriter destroy;
    destroy.UInt8(static_cast<uint8_t>(LayerMessage::Destroy));
    destroy.PackedUInt32(7);
    net.Receive(1, Batch({sync.bytes(), destroy.bytes()}));
    // The destroy was in the same packet, but the object itself goes only in the Step further
    // down, so the pointer can still be read and shows that the sync was applied first.
    EXPECT_EQ(thing->GetComponent<NetProbe>()->value, 12);
    EXPECT_EQ(net.FindLocalObject(8)->GetComponent<NetProbe>()->value, 13);

    // A block as its difference to the last one of object 8: 13 ^ 13 → 14; one whose length
    // differs from the last block's cannot be undone.
    auto delta = [](uint32_t id, std::vector<uint8_t> bytes) {
        NetWriter w;
        w.UInt8(static_cast<uint8_t>(LayerMessage::Sync));
        // One object, its id, one block, behaviour 0, then the length with the difference bit: two
        // bytes give 2 * 2 + 1 = 5.
        for (uint32_t v : {1u, id, 1u, 0u, static_cast<uint32_t>(bytes.size()) * 2 + 1})
            w.PackedUInt32(v);
        w.Bytes(bytes);
        return w.Take();
    };
    // The last block was mask 1, value 13. XOR with 0 and 3 keeps the mask and turns 13 into 14.
    net.Receive(1, delta(8, {0, 13 ^ 14}));
    EXPECT_EQ(net.FindLocalObject(8)->GetComponent<NetProbe>()->value, 14);
    // Three bytes against a last block of two: the sync is dropped and the value stays 14.
    net.Receive(1, delta(8, {0, 0, 1}));
    EXPECT_EQ(net.stats().dropsByKind.at("malformed sync"), 1u);
    EXPECT_EQ(net.FindLocalObject(8)->GetComponent<NetProbe>()->value, 14);
    Step();
    EXPECT_EQ(net.FindLocalObject(7), nullptr);
    EXPECT_EQ(Object::Find("Thing"), nullptr);
}

// A bare ENet client on loopback, speaking the layer's protocol: what a joining program sees
// of the host's session, message by message, and in which packet each came.
class BareClient {
  public:
    BareClient(NetworkLayerTest& test, uint16_t port, std::string version)
        : test_(test), version_(std::move(version)) {
        std::string err;
        // Only starts connecting; the Connected event arrives later, inside Pump, which then sends
        // the hello.
        EXPECT_TRUE(transport_.Connect("127.0.0.1", port, err)) << err;
    }
    // Host and client share this thread, so each round steps the host, then serves the client. The
    // condition is tested before each round and once more at the end; one that is always false
    // simply runs the given number of rounds.
    bool Pump(const std::function<bool()>& until, int frames = 2000) {
        for (int i = 0; i < frames && !until(); ++i) {
            test_.StepOnce();
            transport_.Service([&](const NetTransport::Event& e) {
                if (e.type == NetTransport::EventType::Connected) {
                    connected = true;
                    transport_.Send(e.peer, Hello(version_));
                } else if (e.type == NetTransport::EventType::Received) {
                    // Raised once per packet, before unpacking, so messages that travelled
                    // together carry the same number.
                    ++packets;
                    for (auto& m : Unbatch(e.data)) {
                        got.push_back({m, packets});
                        if (m[0] == static_cast<uint8_t>(LayerMessage::Welcome))
                            transport_.Send(e.peer, Layer(LayerMessage::Ready));
                    }
                }
            });
            // Sends the replies queued during Service now rather than at the next round.
            transport_.Flush();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return until();
    }
    long Count(LayerMessage t) const {
        return std::count_if(got.begin(), got.end(), [&](auto& m) { return Is(m, t); });
    }
    static bool Is(const std::pair<std::vector<uint8_t>, int>& m, LayerMessage t) {
        return m.first[0] == static_cast<uint8_t>(t);
    }
    bool connected = false;
    int packets = 0;
    std::vector<std::pair<std::vector<uint8_t>, int>> got;  // message, packet number

  private:
    NetworkLayerTest& test_;
    std::string version_;
    NetTransport transport_;
};

TEST_F(NetworkLayerTest, LoopbackClientIsWelcomedGetsBothPlayersRpcsSyncAndDestroy) {
    Host();
    auto& net = NetworkLayer::Get();
    BareClient client(*this, net.port(), config_.gameVersion);
    ASSERT_TRUE(client.Pump([&] { return client.Count(LayerMessage::Spawn) == 2; }));
    EXPECT_TRUE(client.connected);
    EXPECT_EQ(client.Count(LayerMessage::Welcome), 1);
    // The host's player first, then the client's own, flagged as its local player; both the
    // player template, by number.
    std::vector<uint8_t> flags;
    for (auto& [m, packet] : client.got)
        if (m[0] == static_cast<uint8_t>(LayerMessage::Spawn)) {
            NetReader r(m);
            r.UInt8();
            r.PackedUInt32();
            EXPECT_EQ(r.PackedUInt32(), kPlayerTemplateNumber);
            // Whether a rotation was sent is not under test, so that flag is masked out before the
            // comparison.
            flags.push_back(r.UInt8() & ~spawnflag::NoRotation);
        }
    EXPECT_EQ(flags,
              (std::vector<uint8_t>{spawnflag::Player, spawnflag::Player | spawnflag::LocalPlayer |
                                                           spawnflag::Authority}));

    auto* hostProbe = net.FindLocalObject(1)->GetComponent<NetProbe>();
    hostProbe->SendRPCInternal(GameMessage(kRpcKind, kEcho, 1, 77));
    hostProbe->SetValue(5);
    ASSERT_TRUE(client.Pump([&] {
        return client.Count(LayerMessage::Game) == 1 && client.Count(LayerMessage::Sync) == 1;
    }));
    const auto& rpc = *std::find_if(client.got.begin(), client.got.end(),
                                    [](auto& m) { return BareClient::Is(m, LayerMessage::Game); });
    // Skips the layer's type byte; the rest must be the game message exactly as it was handed to
    // SendRPCInternal.
    EXPECT_EQ(std::vector<uint8_t>(rpc.first.begin() + 1, rpc.first.end()),
              GameMessage(kRpcKind, kEcho, 1, 77));

    Object* thing = Instantiate(Resources::Load("Net/Thing"));
    ASSERT_TRUE(net.Spawn(thing));
    // Destroyed before the network has run a step, yet the client must still see both the spawn,
    // its third, and the destroy.
    World::Destroy(thing);
    ASSERT_TRUE(client.Pump([&] { return client.Count(LayerMessage::Destroy) == 1; }));
    EXPECT_EQ(client.Count(LayerMessage::Spawn), 3);
    EXPECT_GT(net.stats().bytesSent, 0u);
    EXPECT_GT(net.stats().bytesReceived, 0u);
    EXPECT_GT(net.stats().wireBytesSent, net.stats().bytesSent / 4);
    EXPECT_GT(net.stats().wireBytesReceived, 0u);
}

// What a frame sends goes as one packet; in it, a latest-wins RPC replaces its earlier copy
// on the same object unless something else on that object came between; held-back sync
// bits wait, and go just ahead of the object's next RPC. The host's own client gets it all.
TEST_F(NetworkLayerTest, OnePacketAFrameLatestWinsRpcsAndHeldSyncBits) {
    Host();
    auto& net = NetworkLayer::Get();
    BareClient client(*this, net.port(), config_.gameVersion);
    ASSERT_TRUE(client.Pump([&] { return client.Count(LayerMessage::Spawn) == 2; }));
    auto* probe = net.FindLocalObject(1)->GetComponent<NetProbe>();
    Object* other = net.FindLocalObject(2);
    ASSERT_NE(other, nullptr);
    auto* otherProbe = other->GetComponent<NetProbe>();

    // Set ahead of the change, so no sync can carry the value before the bit is held.
    probe->holdBits = 1;
    probe->SetValue(6);
    client.Pump([] { return false; }, 30);  // several sync intervals
    EXPECT_EQ(client.Count(LayerMessage::Sync), 0);

    client.got.clear();
    NetProbe::calls.clear();
    // On object 1 the value 3 replaces 1 and 2, as a call on object 2 in between does not matter.
    // It goes out at its own later place, after the 10. The 4 is another RPC on object 1, so 5
    // cannot replace 3, which leaves 10, 3, 4, 5.
    for (int v : {1, 2}) probe->SendRPCInternal(GameMessage(kRpcKind, kAim, 1, v));
    otherProbe->SendRPCInternal(GameMessage(kRpcKind, kAim, 2, 10));  // another object
    probe->SendRPCInternal(GameMessage(kRpcKind, kAim, 1, 3));
    probe->SendRPCInternal(GameMessage(kRpcKind, kEcho, 1, 4));
    probe->SendRPCInternal(GameMessage(kRpcKind, kAim, 1, 5));
    ASSERT_TRUE(client.Pump([&] { return client.Count(LayerMessage::Game) >= 4; }));
    // Ten more rounds give any surplus message time to arrive, so the count of five below is
    // exact.
    client.Pump([] { return false; }, 10);
    std::vector<std::vector<uint8_t>> sent;
    for (auto& [m, packet] : client.got) {
        EXPECT_EQ(packet, client.got.front().second) << "all in one packet";
        sent.push_back(m);
    }
    auto game = [](uint32_t hash, uint32_t id, int v) {
        return Layer(LayerMessage::Game, GameMessage(kRpcKind, hash, id, v));
    };
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0][0], static_cast<uint8_t>(LayerMessage::Sync));  // the held value first
    EXPECT_EQ(sent[1], game(kAim, 2, 10));
    EXPECT_EQ(sent[2], game(kAim, 1, 3));
    EXPECT_EQ(sent[3], game(kEcho, 1, 4));
    EXPECT_EQ(sent[4], game(kAim, 1, 5));
    // All six calls ran on the host: replacing earlier copies thins out what is sent to the
    // client, not what the host runs itself.
    EXPECT_EQ(NetProbe::calls.size(), 6u);
    // holdBits is still 1, so the bit was cleared by the sync that went ahead of the RPC and not
    // by lifting the hold.
    EXPECT_EQ(probe->syncVarDirtyBits(), 0u);
}

}  // namespace
}  // namespace sf
