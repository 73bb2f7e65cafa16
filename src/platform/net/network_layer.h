#pragma once
// The networking layer: one process is the host (server and player 1's client at once) or a
// client. It is serviced once a frame in the frame loop's network step; received messages are
// dispatched there, on the frame loop's thread.
//
// What it does: the connection and its handshake (protocol, game version and the table of
// networked classes must match), network ids, one player object per connection from the
// player template, spawning server objects on the clients by template path with their full
// synchronised state, destruction, commands (client → server, only on objects the sender
// owns) and RPCs (server → every ready client; the host's own client takes them from a local
// queue in a later network step, never inside the sending call), and synchronised-variable
// updates every 0.1 s when something changed.
//
// Bad input never stops a match: a malformed, unknown or unauthorised message is dropped with
// one log line per kind of problem and counted; a peer that keeps sending garbage is
// disconnected.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world.h"
#include "platform/net/net_protocol.h"
#include "platform/net/net_transport.h"
#include "platform/net/network_identity.h"
#include "platform/net/sync_memory.h"

namespace sf {

struct NetworkConfig {
    std::string playerTemplate;
    // Player objects stand here, by connection: the host's first, then the client's.
    std::vector<glm::vec3> startPositions;
    // The only templates a client creates when the server asks (besides the player template).
    std::vector<std::string> spawnableTemplates;
    std::string gameVersion;
};

class NetworkLayer final : public EngineSystem {
  public:
    // Never destroyed: objects may leave while the program shuts down.
    static NetworkLayer& Get();

    // ---- Registration (once per networked class, at start-up) ----
    // A handler reads the parameters from the reader and runs the body; it returns a drop
    // reason when the parameters are malformed.
    using Handler = NetDrop (*)(NetworkBehaviour& target, uint32_t hash, NetReader& params);
    static void RegisterCommandDelegate(std::string_view className, uint32_t hash, Handler h);
    static void RegisterRpcDelegate(std::string_view className, uint32_t hash, Handler h);
    static void RegisterClass(std::string_view className, uint8_t channel);
    // An RPC whose later copy on the same object makes an earlier one pointless (its body only
    // stores what it carries): when one is still waiting in this frame's packet to a client and
    // nothing else on that object came after it, the new one takes its place. The host's own
    // client still gets every copy.
    static void RegisterLatestWins(uint32_t rpcHash);
    // Sorted, so both programs compare the same text whatever their start-up order.
    static std::vector<std::string> ClassTable();
    // The templates a spawn names by number: the player template, then the spawnable ones.
    std::vector<std::string> TemplateTable() const;

    // ---- Sessions ----
    enum class State { Offline, Hosting, Connecting, Connected, Refused, Lost };
    bool StartHost(const NetworkConfig& config, const std::string& bind, uint16_t port,
                   std::string& err);
    bool StartClient(const NetworkConfig& config, const std::string& address, uint16_t port,
                     std::string& err);
    // Ends the session (server and local client, or the client): clients are disconnected.
    void Stop();
    State state() const { return state_; }
    // The reason of a refusal or of the connection's loss, for the overlay and the log.
    const std::string& lastError() const { return lastError_; }
    bool serverActive() const { return server_; }
    bool clientActive() const { return client_; }
    uint16_t port() const { return transport_.port(); }
    // Remote clients that finished the handshake and are ready.
    size_t readyClients() const { return readyPeers_.size(); }
    // Called when a remote client leaves (server) or the host is lost (client).
    std::function<void(const std::string& why)> onPeerLeft;

    // ---- Objects ----
    // Gives a server object a network id and creates it on every ready client. With an owner
    // connection the object is spawned with that client's authority.
    bool Spawn(Object* o, int ownerConnection = kNoOwner);
    Object* FindLocalObject(uint32_t netId) const;

    // ---- Game messages (used by NetworkBehaviour) ----
    void SendCommand(NetworkBehaviour& on, std::vector<uint8_t> message);
    void SendRpc(NetworkBehaviour& on, std::vector<uint8_t> message);

    // ---- Figures ----
    struct Stats {
        uint64_t bytesSent = 0, bytesReceived = 0;  // whole packets, both directions
        // The datagrams ENet sent and received for them (its headers, acknowledgements and
        // pings included, after compression).
        uint64_t wireBytesSent = 0, wireBytesReceived = 0;
        uint64_t messagesDropped = 0;
        std::map<std::string, uint64_t> dropsByKind;
        // Bytes sent and received by message: game messages by name, the layer's by type.
        std::map<std::string, uint64_t> bytesByMessage;
        // Update blocks written into sync messages and their own bytes (without the envelope).
        uint64_t syncBlocks = 0, syncBlockBytes = 0;
    };
    const Stats& stats() const { return stats_; }
    void ResetStats() {
        stats_ = {};
        transport_.ResetCounters();
    }
    // Names game messages by hash in the figures (the game installs it).
    static inline std::function<std::string(uint32_t hash)> messageName;

    // Frame-loop step, and a direct way for tests to feed bytes as if a peer had sent them.
    void Network() override;
    void Receive(uint32_t peer, std::span<const uint8_t> data);
    // Seconds between synchronised-variable updates.
    static constexpr double kSyncInterval = 0.1;

  private:
    friend class NetworkIdentity;
    NetworkLayer();
    struct Delegate {
        std::string className;
        uint32_t hash;
        bool command;
        Handler handler;
    };
    static std::vector<Delegate>& Delegates();
    static std::set<uint32_t>& LatestWins();
    static std::vector<std::pair<std::string, uint8_t>>& Classes();
    const Delegate* FindDelegate(std::string_view className, uint32_t hash) const;

    void OnEvent(const NetTransport::Event& e);
    void ReceiveOne(uint32_t peer, LayerMessage type, std::span<const uint8_t> body);
    void ServerReceive(uint32_t peer, LayerMessage type, std::span<const uint8_t> body);
    void ClientReceive(LayerMessage type, std::span<const uint8_t> body);
    void OnHello(uint32_t peer, NetReader& r);
    void OnReady(uint32_t peer);
    void OnSpawn(NetReader& r);
    void OnDestroyMessage(NetReader& r);
    void OnSync(NetReader& r);
    void DispatchGame(std::span<const uint8_t> message, bool fromServer, int senderConnection);
    void Drop(const NetDrop& why, uint32_t peer);
    void PeerLeft(uint32_t peer);
    void SendSyncUpdates();
    // Appends the update blocks of one object to a sync message's list; false when none.
    // `withHeld`: the bits its behaviours hold back go too.
    bool WriteSyncedObject(NetworkIdentity& ni, bool withHeld, uint32_t& previousId,
                           NetWriter& out);
    void SendHeldSync(NetworkIdentity& ni);
    // Everything goes through the outbox: one packet per peer and frame (FlushOutbox).
    void SendTo(uint32_t peer, const NetWriter& w, std::string_view what, uint32_t netId = 0);
    void SendToReady(const NetWriter& w, std::string_view what, uint32_t netId = 0);
    void Queue(uint32_t peer, std::vector<uint8_t> message, std::string what, uint32_t netId,
               uint32_t hash);
    void FlushOutbox();
    NetWriter SpawnMessage(NetworkIdentity& id, uint32_t forPeer) const;
    Object* CreatePlayer(int connection);
    void Unspawned(NetworkIdentity& id);  // the object is being destroyed
    void CountBytes(std::string_view what, size_t n) {
        stats_.bytesByMessage[std::string(what)] += n;
    }
    std::string GameMessageName(std::span<const uint8_t> message) const;
    void ClearObjects(bool destroy);
    void TakeTransportCounts();

    NetTransport transport_;
    NetworkConfig config_;
    State state_ = State::Offline;
    std::string lastError_;
    bool server_ = false, client_ = false;
    uint32_t nextNetId_ = 1;
    std::map<uint32_t, Ref<Object>> objects_;
    std::set<uint32_t> readyPeers_, welcomedPeers_;
    std::set<uint32_t> locallyGone_;  // client: copies that ended before the host said so
    struct PeerHealth {
        double windowStart = 0.0;
        int packetsInWindow = 0;
        int malformed = 0;
    };
    std::map<uint32_t, PeerHealth> health_;
    std::vector<std::vector<uint8_t>> localRpcQueue_;  // the host's own client's RPCs
    struct Outgoing {
        std::vector<uint8_t> message;  // [type][body], as it would travel alone
        std::string what;              // its name in the figures
        uint32_t hash = 0;             // a game message's handler
        bool superseded = false;
    };
    struct Outbox {
        std::vector<Outgoing> messages;
        std::unordered_map<uint32_t, size_t> lastOn;  // object id → its latest message
    };
    std::map<uint32_t, Outbox> outbox_;  // by peer
    SyncMemory syncMemory_;
    double nextSync_ = 0.0;
    Stats stats_;
    std::set<std::string> loggedDropKinds_;
};

}  // namespace sf
