/*
 * Runs a two-player session over NetTransport: one process hosts and plays, the other joins. A
 * client goes through Hello, Welcome and Ready; then the host sends it a spawn for each live
 * object and creates its player. Each Network() step runs the host's own queued RPCs, handles
 * arriving packets, sends sync updates when due and flushes the outbox. Outgoing messages pass
 * through Queue into an outbox per peer, so they keep their order and leave together. objects_
 * finds an object by network id on both ends, and syncMemory_ keeps the last blocks that
 * differences are built on.
 */
#include "platform/net/network_layer.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"

namespace sf {
namespace {

// Beyond this many packets a second from one peer, packets are dropped as a flood.
constexpr int kFloodPacketsPerSecond = 4000;
// A peer whose malformed messages reach this count is disconnected.
constexpr int kGarbageLimit = 100;

std::string_view TypeName(LayerMessage t) {
    switch (t) {
        case LayerMessage::Hello:
            return "hello";
        case LayerMessage::Welcome:
            return "welcome";
        case LayerMessage::Refuse:
            return "refuse";
        case LayerMessage::Ready:
            return "ready";
        case LayerMessage::Spawn:
            return "spawn";
        case LayerMessage::Destroy:
            return "destroy";
        case LayerMessage::Game:
            return "game";
        case LayerMessage::Sync:
            return "sync";
        case LayerMessage::Batch:
            return "batch";
    }
    // The type is a byte off the wire cast to the enum, so it can hold a value that names no
    // message.
    return "?";
}

// The type byte goes first because Receive picks the handling from it; the caller appends the body
// to the returned writer.
NetWriter Begin(LayerMessage t) {
    NetWriter w;
    w.UInt8(static_cast<uint8_t>(t));
    return w;
}

// Malformed input counts toward disconnecting its sender; refusals of well-formed messages
// (no authority, an id that has just gone) do not.
bool IsGarbage(const std::string& kind) {
    // A flood is not among the exceptions, so messages dropped over the rate limit count toward
    // the disconnect as well.
    return kind != "unknown id" && kind != "no authority" && kind != "not ready";
}

}  // namespace

NetworkLayer& NetworkLayer::Get() {
    // Allocated once and not deleted, so components destroyed late in the program's exit can still
    // reach it. No destructor closes the connection then; a graceful goodbye needs a call to Stop.
    static NetworkLayer* layer = new NetworkLayer();
    return *layer;
}

NetworkLayer::NetworkLayer() {
    World::AddSystem(this);
}

std::vector<NetworkLayer::Delegate>& NetworkLayer::Delegates() {
    // A function static is built on first use, so a registration that runs during static
    // initialisation finds its list ready, whatever order the source files start in. The other
    // registration lists work the same way.
    static std::vector<Delegate> d;
    return d;
}

std::vector<std::pair<std::string, uint8_t>>& NetworkLayer::Classes() {
    static std::vector<std::pair<std::string, uint8_t>> c;
    return c;
}

void NetworkLayer::RegisterCommandDelegate(std::string_view cls, uint32_t hash, Handler h) {
    Delegates().push_back({std::string(cls), hash, true, h});
}

void NetworkLayer::RegisterRpcDelegate(std::string_view cls, uint32_t hash, Handler h) {
    Delegates().push_back({std::string(cls), hash, false, h});
}

void NetworkLayer::RegisterClass(std::string_view cls, uint8_t channel) {
    Classes().push_back({std::string(cls), channel});
}

std::set<uint32_t>& NetworkLayer::LatestWins() {
    static std::set<uint32_t> hashes;
    return hashes;
}

void NetworkLayer::RegisterLatestWins(uint32_t rpcHash) {
    LatestWins().insert(rpcHash);
}

std::vector<std::string> NetworkLayer::TemplateTable() const {
    // The order is part of the protocol: entry 0 is the player template and the spawnable ones
    // follow. A spawn sends the index plus one, so the third spawnable template, at index 3,
    // travels as 4.
    std::vector<std::string> out{config_.playerTemplate};
    out.insert(out.end(), config_.spawnableTemplates.begin(), config_.spawnableTemplates.end());
    return out;
}

// Each class becomes one string with its channel, so a class Foo on channel 2 reads "Foo:2" and a
// differing channel fails the handshake too. Sorting makes the comparison independent of the order
// in which the classes registered.
std::vector<std::string> NetworkLayer::ClassTable() {
    std::vector<std::string> out;
    for (auto& [name, channel] : Classes()) out.push_back(fmt::format("{}:{}", name, channel));
    std::sort(out.begin(), out.end());
    return out;
}

// Both the class name and the hash must match, and the first registration wins if a pair was
// registered twice. The pointer leads into the list, so a later registration can invalidate it.
const NetworkLayer::Delegate* NetworkLayer::FindDelegate(std::string_view cls,
                                                         uint32_t hash) const {
    for (auto& d : Delegates())
        if (d.hash == hash && d.className == cls) return &d;
    return nullptr;
}

// ---- Sessions -------------------------------------------------------------------------

bool NetworkLayer::StartHost(const NetworkConfig& config, const std::string& bind, uint16_t port,
                             std::string& err) {
    // Any running session ends before the new one is tried, so a failed Listen leaves this process
    // with no session.
    Stop();
    // Two players: the host and one client (a second peer slot lets a late joiner be told no).
    if (!transport_.Listen(bind, port, 2, err)) return false;
    config_ = config;
    // Set before CreatePlayer below, because Spawn refuses to work without a running server.
    server_ = client_ = true;
    state_ = State::Hosting;
    lastError_.clear();
    loggedDropKinds_.clear();
    // Ids start at 1 because 0 marks an object that is not spawned.
    nextNetId_ = 1;
    nextSync_ = Time::realtimeSinceStartup + kSyncInterval;
    Log::Info(fmt::format("Network: hosting on port {}", transport_.port()));
    CreatePlayer(kHostConnection);
    return true;
}

// True means only that connecting has begun. The Welcome later moves the state to Connected; a
// failure shows up through PeerLeft as Lost, or through a Refuse message as Refused.
bool NetworkLayer::StartClient(const NetworkConfig& config, const std::string& address,
                               uint16_t port, std::string& err) {
    Stop();
    if (!transport_.Connect(address, port, err)) return false;
    config_ = config;
    client_ = true;
    state_ = State::Connecting;
    lastError_.clear();
    loggedDropKinds_.clear();
    Log::Info(fmt::format("Network: joining {}:{}", address, port));
    return true;
}

void NetworkLayer::Stop() {
    if (!transport_.open() && !server_ && !client_) return;
    // What is queued goes to the transport before it closes, so that last messages can still be
    // delivered during its goodbye.
    FlushOutbox();
    transport_.Close();
    TakeTransportCounts();
    // Must be read before the flags are cleared on the next line, since ClearObjects depends on
    // it.
    const bool wasClientOnly = client_ && !server_;
    server_ = client_ = false;
    readyPeers_.clear();
    welcomedPeers_.clear();
    locallyGone_.clear();
    health_.clear();
    localRpcQueue_.clear();
    outbox_.clear();
    syncMemory_.Clear();
    // A client's copies go with the session; the host's objects are its own scene's.
    ClearObjects(wasClientOnly);
    // Refused and Lost outlive the session, so the state still matches the reason in lastError_.
    if (state_ != State::Refused && state_ != State::Lost) state_ = State::Offline;
}

// Takes the network ids off the objects and, if asked, destroys them. The id is zeroed before
// World::Destroy so that NetworkIdentity::OnDestroy does not call Unspawned, which would treat the
// object as one that ended during play. The list is moved out first, so nothing that happens on
// the way can disturb the loop.
void NetworkLayer::ClearObjects(bool destroy) {
    auto objects = std::move(objects_);
    objects_.clear();
    for (auto& [id, ref] : objects) {
        if (Object* o = ref.get()) {
            if (auto* ni = o->GetComponent<NetworkIdentity>()) ni->netId_ = 0;
            if (destroy) World::Destroy(o);
        }
    }
}

// ---- Frame step ---------------------------------------------------------------------------

void NetworkLayer::Network() {
    // The host's own client takes the RPCs sent before this step; RPCs its handlers send now
    // wait for the next one.
    if (server_ && !localRpcQueue_.empty()) {
        // The queue is moved aside because a handler may call SendRpc, which appends to
        // localRpcQueue_ and could otherwise reallocate it under this loop.
        auto queue = std::move(localRpcQueue_);
        localRpcQueue_.clear();
        for (auto& m : queue) DispatchGame(m, true, kHostConnection);
    }
    if (!transport_.open()) return;
    transport_.Service([this](const NetTransport::Event& e) { OnEvent(e); });
    if (server_ && Time::realtimeSinceStartup >= nextSync_) {
        // Counted from now, not from the previous due time, so a long frame is followed by one
        // update and not by a burst to catch up.
        nextSync_ = Time::realtimeSinceStartup + kSyncInterval;
        SendSyncUpdates();
    }
    // Last in the step, so replies to the packets just handled and the sync updates leave in the
    // same frame.
    FlushOutbox();
    transport_.Flush();
    TakeTransportCounts();
}

void NetworkLayer::TakeTransportCounts() {
    stats_.bytesSent = transport_.bytesSent();
    stats_.bytesReceived = transport_.bytesReceived();
    stats_.wireBytesSent = transport_.wireBytesSent();
    stats_.wireBytesReceived = transport_.wireBytesReceived();
}

void NetworkLayer::OnEvent(const NetTransport::Event& e) {
    switch (e.type) {
        case NetTransport::EventType::Connected:
            if (server_) {
                health_[e.peer] = {};
            } else {
                NetWriter w;
                // WriteHello returns a whole message with its type byte, so this writer is not
                // started with Begin.
                w.Bytes(WriteHello(
                    {kNetProtocolVersion, config_.gameVersion, ClassTable(), TemplateTable()}));
                SendTo(e.peer, w, "hello");
            }
            break;
        case NetTransport::EventType::Received:
            Receive(e.peer, e.data);
            break;
        case NetTransport::EventType::Disconnected:
            PeerLeft(e.peer);
            break;
    }
}

// On the host this ends the other player's part and the session goes on; on a client it ends the
// session.
void NetworkLayer::PeerLeft(uint32_t peer) {
    if (server_) {
        // Taken off the ready list before its objects are destroyed, so no Destroy messages are
        // queued for a peer that has left. A peer that was never ready has no player object and
        // goes without a notice.
        const bool wasPlayer = readyPeers_.erase(peer) > 0;
        welcomedPeers_.erase(peer);
        health_.erase(peer);
        if (!wasPlayer) return;
        // The leaver's player object and the objects it had authority over go with it.
        std::vector<Object*> owned;
        // The objects are collected first and destroyed afterwards, because destroying one leads
        // to Unspawned, which erases from objects_.
        for (auto& [id, ref] : objects_)
            if (Object* o = ref.get())
                if (auto* ni = o->GetComponent<NetworkIdentity>();
                    ni && ni->owner_ == static_cast<int>(peer))
                    owned.push_back(o);
        for (Object* o : owned) World::Destroy(o);
        Log::Warning("Network: the other player left the match");
        if (onPeerLeft) onPeerLeft("the other player left the match");
        return;
    }
    // After a refusal the host disconnects us as well; the reason it gave is kept instead of being
    // replaced by a general one.
    if (state_ != State::Refused) {
        lastError_ = state_ == State::Connecting ? "could not reach the host"
                                                 : "the connection to the host was closed";
        state_ = State::Lost;
        Log::Warning("Network: " + lastError_);
    }
    // This runs inside the transport's Service loop, which checks for a closed host before it goes
    // on.
    transport_.Close();
    client_ = false;
    ClearObjects(true);
    if (onPeerLeft) onPeerLeft(lastError_);
}

void NetworkLayer::Receive(uint32_t peer, std::span<const uint8_t> data) {
    if (data.empty()) return Drop({"truncated", "empty packet"}, peer);
    const auto type = static_cast<LayerMessage>(data[0]);
    if (type != LayerMessage::Batch) return ReceiveOne(peer, type, data.subspan(1));
    std::vector<BatchEntry> entries;
    const NetDrop why = ReadBatch(data.subspan(1), entries);
    // Each entry is counted under its own name with its type byte, and what remains is the cost of
    // batching. If a batch holds a game body of 10 bytes and a sync body of 20 with a one-byte
    // length, it has 1 + 11 + 22 = 34 bytes, and 34 - 11 - 21 leaves 2 for framing.
    size_t framing = data.size();
    for (auto& e : entries) framing -= 1 + e.body.size();
    CountBytes("framing", framing);
    for (auto& e : entries) {
        // A handler may have ended the session (the host refusing us, the peer gone).
        if (!server_ && !client_) return;
        ReceiveOne(peer, e.type, e.body);
    }
    // Reported after the loop, so the entries read before the malformed one still take effect.
    if (!why.ok()) Drop(why, peer);
}

void NetworkLayer::ReceiveOne(uint32_t peer, LayerMessage type, std::span<const uint8_t> body) {
    if (server_) {
        auto& h = health_[peer];
        // A new window opens with the first message that comes a second or more after the last one
        // opened. The count is of messages, so each entry of a batch counts, and the 4001st in a
        // window is the first to be dropped.
        if (Time::realtimeSinceStartup - h.windowStart >= 1.0) {
            h.windowStart = Time::realtimeSinceStartup;
            h.packetsInWindow = 0;
        }
        if (++h.packetsInWindow > kFloodPacketsPerSecond) {
            Drop({"flood", fmt::format("more than {} messages a second", kFloodPacketsPerSecond)},
                 peer);
            return;
        }
    }
    CountBytes(type == LayerMessage::Game ? GameMessageName(body) : TypeName(type),
               1 + body.size());
    if (server_)
        ServerReceive(peer, type, body);
    else
        ClientReceive(type, body);
}

// Every dropped message ends here. It is counted by kind, but the log gets only the first of each
// kind, so a stream of bad messages cannot fill it. Peer 0 means there is no remote sender to hold
// to account, as on a client or for the host's own RPCs.
void NetworkLayer::Drop(const NetDrop& why, uint32_t peer) {
    ++stats_.messagesDropped;
    ++stats_.dropsByKind[why.kind];
    if (loggedDropKinds_.insert(why.kind).second)
        Log::Warning(fmt::format("Network: dropped a message ({}): {}", why.kind, why.detail));
    if (!server_ || peer == 0 || !IsGarbage(why.kind)) return;
    // Looked up with find, because indexing would create a new record for a peer that has already
    // left.
    auto it = health_.find(peer);
    if (it == health_.end()) return;
    // Tested for equality so that the disconnect is asked for once, at the hundredth message; more
    // may arrive before the peer is gone. The count is not reset while the peer stays.
    if (++it->second.malformed == kGarbageLimit) {
        Log::Warning("Network: disconnecting a peer that keeps sending malformed messages");
        FlushOutbox();
        transport_.Disconnect(peer);
    }
}

// ---- Server side ----------------------------------------------------------------------

void NetworkLayer::ServerReceive(uint32_t peer, LayerMessage type, std::span<const uint8_t> body) {
    NetReader r(body);
    switch (type) {
        case LayerMessage::Hello:
            return OnHello(peer, r);
        case LayerMessage::Ready:
            // The handshake is enforced in order: Ready counts only after a Welcome, and commands
            // only after Ready, so a peer that failed the checks in OnHello cannot reach the game
            // objects.
            if (!welcomedPeers_.count(peer))
                return Drop({"not ready", "ready before the handshake"}, peer);
            return OnReady(peer);
        case LayerMessage::Game:
            if (!readyPeers_.count(peer))
                return Drop({"not ready", "a command before the client was ready"}, peer);
            return DispatchGame(body, false, static_cast<int>(peer));
        default:
            return Drop({"unknown layer message",
                         fmt::format("type {} from a client", static_cast<int>(type))},
                        peer);
    }
}

void NetworkLayer::OnHello(uint32_t peer, NetReader& r) {
    HelloMessage hello;
    if (NetDrop d = ReadHello(r, hello); !d.ok()) return Drop(d, peer);
    const uint32_t protocol = hello.protocol;
    const std::string& version = hello.version;
    const std::vector<std::string>& table = hello.classes;

    std::string refusal;
    // The version comes before the tables, so that two different builds get the plainer message
    // about versions and not one about classes or templates. A client that was welcomed but is not
    // ready yet already takes the second place.
    if (protocol != kNetProtocolVersion || version != config_.gameVersion)
        refusal = fmt::format(
            "version mismatch: the host runs {} (protocol {}), the client {} "
            "(protocol {})",
            config_.gameVersion, kNetProtocolVersion, version, protocol);
    else if (table != ClassTable())
        refusal = "the two programs do not network the same classes";
    else if (hello.templates != TemplateTable())
        refusal = "the two programs do not create the same networked templates";
    else if (!readyPeers_.empty() || !welcomedPeers_.empty())
        refusal = "the match already has two players";
    if (!refusal.empty()) {
        Log::Error("Network: refused a client: " + refusal);
        NetWriter w = Begin(LayerMessage::Refuse);
        (void)w.String(refusal);
        SendTo(peer, w, "refuse");
        // The refusal is still in the outbox here. It must reach the transport before Disconnect,
        // after which Send ignores the peer.
        FlushOutbox();
        transport_.Disconnect(peer);
        return;
    }
    welcomedPeers_.insert(peer);
    NetWriter w = Begin(LayerMessage::Welcome);
    w.PackedUInt32(peer);
    SendTo(peer, w, "welcome");
}

void NetworkLayer::OnReady(uint32_t peer) {
    // A repeated Ready stops here, so the client does not get its objects and player twice. Being
    // on the list already also means that the Spawn inside CreatePlayer below reaches the newcomer
    // like any other ready peer.
    if (!readyPeers_.insert(peer).second) return;
    // Differences need a last block both ends have; the newcomer has none.
    syncMemory_.Clear();
    for (auto& [id, ref] : objects_)
        if (Object* o = ref.get())
            if (auto* ni = o->GetComponent<NetworkIdentity>())
                SendTo(peer, SpawnMessage(*ni, peer), "spawn", id);
    CreatePlayer(static_cast<int>(peer));
}

// Creates and spawns the player object for a connection. It returns null, and the session goes on
// without that player, when no template is set, the template cannot be loaded or it has no
// NetworkIdentity.
Object* NetworkLayer::CreatePlayer(int connection) {
    if (config_.playerTemplate.empty()) return nullptr;
    Object* proto = Resources::Load(config_.playerTemplate);
    if (!proto) return nullptr;
    // The host takes the first start position and the client the second; with too few positions
    // the player starts at the origin.
    const size_t index = connection == kHostConnection ? 0 : 1;
    const glm::vec3 pos =
        index < config_.startPositions.size() ? config_.startPositions[index] : glm::vec3(0.0f);
    Object* o = Instantiate(proto, pos, proto->transform().localRotation());
    auto* ni = o->GetComponent<NetworkIdentity>();
    if (!ni) {
        Log::Error("Network: the player template " + config_.playerTemplate +
                   " has no NetworkIdentity");
        World::Destroy(o);
        return nullptr;
    }
    // Set before Spawn, which writes these fields into the message for the clients.
    ni->isPlayer_ = true;
    ni->owner_ = connection;
    if (connection == kHostConnection) {
        ni->isLocalPlayer_ = ni->hasAuthority_ = true;
        // Runs before Spawn, so on the host the object has no network id yet during this call. On
        // a client the id and the state are already in place by then.
        for (auto* b : ni->Behaviours()) b->OnStartLocalPlayer();
    }
    Spawn(o, connection);
    return o;
}

bool NetworkLayer::Spawn(Object* o, int owner) {
    if (!server_ || !o) {
        Log::Warning("Network: spawn without a running server");
        return false;
    }
    auto* ni = o->GetComponent<NetworkIdentity>();
    if (!ni) {
        Log::Warning("Network: spawn of '" + o->name() + "', which has no NetworkIdentity");
        return false;
    }
    // An object that is already spawned keeps its id and its owner; the owner passed in is
    // ignored.
    if (ni->netId_ != 0) return true;
    ni->netId_ = nextNetId_++;
    ni->owner_ = owner;
    // The host's own client shares the server's objects.
    if (owner == kHostConnection) ni->hasAuthority_ = true;
    objects_[ni->netId_] = o;
    for (uint32_t peer : readyPeers_) SendTo(peer, SpawnMessage(*ni, peer), "spawn", ni->netId_);
    return true;
}

// Written anew for each receiver, because the flags depend on whether that peer owns the object.
NetWriter NetworkLayer::SpawnMessage(NetworkIdentity& ni, uint32_t forPeer) const {
    NetWriter w = Begin(LayerMessage::Spawn);
    w.PackedUInt32(ni.netId_);
    // Both programs list the same templates (the handshake checks), so a number names one.
    const std::string& path = ni.gameObject().templatePath();
    const auto table = TemplateTable();
    // For an ordinary object the search skips entry 0, so a path that is both the player template
    // and a spawnable one gets its spawnable number. A path found nowhere is written out in full.
    const auto listed = std::find(table.begin() + (ni.isPlayer_ ? 0 : 1), table.end(), path);
    if (listed == table.end()) {
        w.PackedUInt32(kTemplateByPath);
        (void)w.String(path);
    } else {
        w.PackedUInt32(kPlayerTemplateNumber + static_cast<uint32_t>(listed - table.begin()));
    }
    const glm::quat rotation = ni.transform().rotation();
    // An exact comparison, so a rotation that is only close to the identity is still sent.
    const bool noRotation = rotation == glm::quat(1, 0, 0, 0);
    // The client's own player gets Player, LocalPlayer and Authority, 1 + 2 + 4 = 7, or 15 with
    // NoRotation. The host's player reaches the same client with Player alone.
    uint8_t flags = 0;
    if (ni.isPlayer_) flags |= spawnflag::Player;
    if (ni.owner_ == static_cast<int>(forPeer)) {
        flags |= spawnflag::Authority;
        if (ni.isPlayer_) flags |= spawnflag::LocalPlayer;
    }
    if (noRotation) flags |= spawnflag::NoRotation;
    w.UInt8(flags);
    w.Vector3(ni.transform().position());
    if (!noRotation) w.Quaternion(rotation);
    const auto behaviours = ni.Behaviours();
    w.PackedUInt32(static_cast<uint32_t>(behaviours.size()));
    // Each behaviour gets a block, even an empty one, because the receiver matches blocks to
    // behaviours by position. The length in front keeps one behaviour's reader out of the next
    // one's bytes.
    for (auto* b : behaviours) {
        NetWriter block;
        b->OnSerialize(block, true);
        w.PackedUInt32(static_cast<uint32_t>(block.size()));
        w.Bytes(block.bytes());
    }
    return w;
}

// Called from NetworkIdentity::OnDestroy while the object still has its id. The id is zeroed here,
// so a second call cannot come from the same object. On the server it also tells the ready
// clients.
void NetworkLayer::Unspawned(NetworkIdentity& ni) {
    const uint32_t id = ni.netId_;
    objects_.erase(id);
    syncMemory_.Forget(id);
    ni.netId_ = 0;
    if (!server_) {
        // A copy that ended on its own (an effect, an arrow): the host's word that it is gone
        // comes later and is no fault.
        if (client_) locallyGone_.insert(id);
        return;
    }
    NetWriter w = Begin(LayerMessage::Destroy);
    w.PackedUInt32(id);
    SendToReady(w, "destroy", id);
}

// Appends one object's update to the message and returns false, writing nothing, if no behaviour
// had anything to send. With withHeld the bits held back go too.
bool NetworkLayer::WriteSyncedObject(NetworkIdentity& ni, bool withHeld, uint32_t& previousId,
                                     NetWriter& out) {
    const auto behaviours = ni.Behaviours();
    NetWriter blocks;
    uint32_t count = 0;
    for (size_t i = 0; i < behaviours.size(); ++i) {
        NetworkBehaviour* b = behaviours[i];
        const uint32_t dirty = b->syncVarDirtyBits();
        if (dirty == 0) continue;
        // With dirty bits 0110 and 0010 of them held back, the update carries 0100 and 0010 stays
        // dirty. If all the dirty bits are held, the behaviour is skipped and its bits stay as
        // they are.
        const uint32_t held = withHeld ? 0 : dirty & b->SyncBitsHeldBack();
        if (dirty == held) continue;
        // The update carries the bits not held back; those stay dirty for later.
        b->dirtyBits_ = dirty & ~held;
        NetWriter block;
        if (b->OnSerialize(block, false)) {
            blocks.PackedUInt32(static_cast<uint32_t>(i));
            syncMemory_.Write(ni.netId_, static_cast<uint32_t>(i), block.bytes(), blocks);
            ++count;
            ++stats_.syncBlocks;
            stats_.syncBlockBytes += block.size();
        }
        // The bits offered to OnSerialize are cleared even when it returned false.
        b->dirtyBits_ = held;
    }
    if (count == 0) return false;
    // The id travels as the step from the object written before: after object 3, object 7 is
    // written as 4. previousId moves on only when an object is really written, so the receiver's
    // running sum stays right.
    out.PackedUInt32(ni.netId_ - previousId);
    previousId = ni.netId_;
    out.PackedUInt32(count);
    out.Bytes(blocks.bytes());
    return true;
}

void NetworkLayer::SendSyncUpdates() {
    // With nobody to tell, changes are forgotten: a client that comes gets the full state.
    if (readyPeers_.empty()) {
        for (auto& [id, ref] : objects_)
            if (Object* o = ref.get())
                if (auto* ni = o->GetComponent<NetworkIdentity>())
                    for (auto* b : ni->Behaviours()) b->ClearAllDirtyBits();
        return;
    }
    // One message for every object that changed, in rising id order.
    NetWriter objects;
    uint32_t count = 0, previousId = 0;
    // The count has to stand before the objects but is known only after this loop, so they are
    // collected in a writer of their own.
    for (auto& [id, ref] : objects_) {
        Object* o = ref.get();
        auto* ni = o ? o->GetComponent<NetworkIdentity>() : nullptr;
        if (ni && WriteSyncedObject(*ni, false, previousId, objects)) ++count;
    }
    if (count == 0) return;
    NetWriter w = Begin(LayerMessage::Sync);
    w.PackedUInt32(count);
    w.Bytes(objects.bytes());
    SendToReady(w, "sync");
}

// Called by SendRpc just before an RPC is queued. If anything is held back, all the object's dirty
// bits go now, not only the held ones; if nothing is, the ordinary changes wait for the next sync.
void NetworkLayer::SendHeldSync(NetworkIdentity& ni) {
    bool anyHeld = false;
    for (auto* b : ni.Behaviours())
        anyHeld = anyHeld || (b->syncVarDirtyBits() & b->SyncBitsHeldBack());
    if (!anyHeld) return;
    NetWriter object;
    // The object is the only one in its message, so its step from 0 is the id itself.
    uint32_t previousId = 0;
    if (!WriteSyncedObject(ni, true, previousId, object)) return;
    NetWriter w = Begin(LayerMessage::Sync);
    w.PackedUInt32(1);
    w.Bytes(object.bytes());
    SendToReady(w, "sync ahead of an RPC", ni.netId_);
}

// ---- Client side ----------------------------------------------------------------------

void NetworkLayer::ClientReceive(LayerMessage type, std::span<const uint8_t> body) {
    NetReader r(body);
    switch (type) {
        case LayerMessage::Welcome: {
            uint32_t connection = 0;
            if (!ReadId(r, connection).ok())
                return Drop({"bad handshake", "a welcome that cannot be read"}, 0);
            state_ = State::Connected;
            Log::Info("Network: joined the match");
            NetWriter w = Begin(LayerMessage::Ready);
            SendTo(1, w, "ready");
            return;
        }
        case LayerMessage::Refuse: {
            std::string why;
            if (!ReadRefuse(r, why).ok() || why.empty()) why = "no reason given";
            lastError_ = "the host refused to let us join: " + why;
            // The state is set now, before the host's disconnect arrives, and tells PeerLeft to
            // keep this reason.
            state_ = State::Refused;
            Log::Error("Network: " + lastError_);
            return;
        }
        case LayerMessage::Spawn:
            return OnSpawn(r);
        case LayerMessage::Destroy:
            return OnDestroyMessage(r);
        case LayerMessage::Sync:
            return OnSync(r);
        case LayerMessage::Game:
            return DispatchGame(body, true, kNoOwner);
        default:
            return Drop({"unknown layer message",
                         fmt::format("type {} from the host", static_cast<int>(type))},
                        0);
    }
}

void NetworkLayer::OnSpawn(NetReader& r) {
    // The qualified name is needed because inside the class SpawnMessage names the member function
    // that writes the message.
    sf::SpawnMessage m;
    if (NetDrop d = ReadSpawn(r, m); !d.ok()) return Drop(d, 0);
    const uint32_t id = m.netId;
    const auto table = TemplateTable();
    const uint32_t number = m.templateNumber;
    // With three templates in the table the numbers 1 to 3 pass, and 4 gives index 3, which is
    // past the end. Number 0 is let through because the path then comes from the message.
    if (number != kTemplateByPath && number - kPlayerTemplateNumber >= table.size())
        return Drop({"refused template", fmt::format("the host asked for template {}", number)}, 0);
    const std::string& path =
        number == kTemplateByPath ? m.templatePath : table[number - kPlayerTemplateNumber];
    if (objects_.count(id)) return Drop({"duplicate id", fmt::format("id {} exists", id)}, 0);
    // Only the templates this scene lists can be created on the host's word.
    const bool isPlayer = m.flags & spawnflag::Player;
    const auto& allowed = config_.spawnableTemplates;
    if (isPlayer ? path != config_.playerTemplate
                 : std::find(allowed.begin(), allowed.end(), path) == allowed.end())
        return Drop({"refused template", "the host asked for '" + path + "'"}, 0);
    Object* proto = Resources::Load(path);
    if (!proto) return Drop({"refused template", "no template '" + path + "'"}, 0);
    Object* o = Instantiate(proto, m.position, m.rotation);
    auto* ni = o->GetComponent<NetworkIdentity>();
    if (!ni) {
        World::Destroy(o);
        return Drop({"refused template", "'" + path + "' is not networked"}, 0);
    }
    // The id and the roles are set before the states are read, so a behaviour can ask for them in
    // OnDeserialize.
    ni->netId_ = id;
    ni->isPlayer_ = isPlayer;
    ni->hasAuthority_ = m.flags & spawnflag::Authority;
    ni->isLocalPlayer_ = isPlayer && (m.flags & spawnflag::LocalPlayer);
    const auto behaviours = ni->Behaviours();
    // Stops at the shorter of the two lists. A state that cannot be read is reported, but the
    // object stays and the other states are still read.
    for (size_t i = 0; i < m.states.size() && i < behaviours.size(); ++i) {
        NetReader br(m.states[i]);
        if (!behaviours[i]->OnDeserialize(br, true))
            Drop({"malformed sync", "a full state that cannot be read"}, 0);
    }
    // Registered before OnStartLocalPlayer, so the object can already be found by its id when that
    // code runs.
    objects_[id] = o;
    if (ni->isLocalPlayer_)
        for (auto* b : behaviours) b->OnStartLocalPlayer();
}

// An id this client lost on its own is crossed off locallyGone_, because this is the word from the
// host it was waiting for. An id found in neither place is dropped as unknown.
void NetworkLayer::OnDestroyMessage(NetReader& r) {
    uint32_t id = 0;
    if (NetDrop d = ReadId(r, id); !d.ok()) return Drop(d, 0);
    auto it = objects_.find(id);
    if (it == objects_.end()) {
        if (locallyGone_.erase(id)) return;
        return Drop({"unknown id", fmt::format("destroy of {}", id)}, 0);
    }
    Object* o = it->second.get();
    objects_.erase(it);
    syncMemory_.Forget(id);
    if (o) World::Destroy(o);
}

void NetworkLayer::OnSync(NetReader& r) {
    SyncMessage m;
    if (NetDrop d = ReadSync(r, m); !d.ok()) return Drop(d, 0);
    for (const SyncedObject& synced : m.objects) {
        Object* o = FindLocalObject(synced.netId);
        // Updates sent before the host removed the object are skipped in silence. The id stays in
        // the set, because the Destroy is still to come.
        if (!o && locallyGone_.count(synced.netId)) continue;
        if (!o) {
            Drop({"unknown id", fmt::format("sync for {}", synced.netId)}, 0);
            continue;
        }
        const auto behaviours = o->GetComponent<NetworkIdentity>()->Behaviours();
        std::vector<uint8_t> block;
        for (const SyncBlock& b : synced.blocks) {
            // A bad index gives up this object's remaining blocks but not the other objects:
            // ReadSync has already split the whole message.
            if (b.behaviour >= behaviours.size()) {
                Drop({"malformed sync", fmt::format("no behaviour {}", b.behaviour)}, 0);
                break;
            }
            // Rebuilds the full block when it came as a difference, so OnDeserialize does not need
            // to know which way it travelled.
            if (!syncMemory_.Read(synced.netId, b, block)) {
                Drop({"malformed sync", "a difference to no block of its length"}, 0);
                break;
            }
            NetReader br(block);
            const uint32_t index = b.behaviour;
            // Bytes left over count as malformed as well, since they mean that the two ends
            // disagree about the layout.
            if (!behaviours[index]->OnDeserialize(br, false) || br.remaining())
                Drop({"malformed sync", "an update that cannot be read"}, 0);
        }
    }
}

// ---- Game messages --------------------------------------------------------------------

Object* NetworkLayer::FindLocalObject(uint32_t netId) const {
    // Null covers both an id that was never registered and one whose object no longer exists.
    auto it = objects_.find(netId);
    return it == objects_.end() ? nullptr : it->second.get();
}

// Gives the name under which a message's bytes are counted: the one from the messageName hook if
// it is set, otherwise the handler hash in hex.
std::string NetworkLayer::GameMessageName(std::span<const uint8_t> message) const {
    NetReader r(message);
    GameMessageHeader h;
    if (!ReadGameMessageHeader(r, message.size(), h).ok()) return "malformed";
    return messageName ? messageName(h.hash) : fmt::format("0x{:08x}", h.hash);
}

// Finds the object and the handler for a command or RPC and runs it. The sender is a peer number
// above 0 for a remote client, kHostConnection for the host's own RPCs and kNoOwner on a client.
// Only the first of these becomes a peer that Drop can hold to account.
void NetworkLayer::DispatchGame(std::span<const uint8_t> message, bool fromServer, int sender) {
    const uint32_t peer = sender > 0 ? static_cast<uint32_t>(sender) : 0;
    NetReader r(message);
    GameMessageHeader h;
    if (NetDrop d = ReadGameMessageHeader(r, message.size(), h); !d.ok()) return Drop(d, peer);
    const bool command = h.kind == kCommandKind;
    // Commands go only to the server and RPCs only from it, so the two flags must differ. Both
    // true is a command from the host; both false is an RPC from a client.
    if (command == fromServer)
        return Drop(
            {"wrong direction", command ? "a command from the host" : "an RPC from a client"},
            peer);
    Object* o = FindLocalObject(h.netId);
    // The host's own RPCs may name an object destroyed since they were queued.
    if (!o && (sender == kHostConnection || (fromServer && locallyGone_.count(h.netId)))) return;
    // A command sent before the client heard that its object had gone (an archer's last shot).
    if (!o && server_ && h.netId != 0 && h.netId < nextNetId_) return;
    if (!o) return Drop({"unknown id", fmt::format("no object with id {}", h.netId)}, peer);
    auto* ni = o->GetComponent<NetworkIdentity>();
    // The message names an object and a hash but no behaviour, so the first behaviour whose class
    // registered the hash takes it. Two behaviours of one class on the same object cannot be told
    // apart.
    for (NetworkBehaviour* b : ni->Behaviours()) {
        const Delegate* d = FindDelegate(b->GetClass().name, h.hash);
        if (!d) continue;
        // A hash registered for the other direction is treated like one with no handler at all.
        if (d->command != command) break;
        // Ownership is checked on the server's own record, not on anything the message says. An
        // object owned by peer 1 takes commands from peer 1 only, and one with kNoOwner takes
        // none.
        if (command && ni->owner_ != sender)
            return Drop(
                {"no authority",
                 fmt::format("a command on object {}, which the sender does not own", h.netId)},
                peer);
        if (NetDrop why = d->handler(*b, h.hash, r); !why.ok()) Drop(why, peer);
        return;
    }
    Drop({"unknown hash", fmt::format("object {} has no handler 0x{:08x}", h.netId, h.hash)}, peer);
}

void NetworkLayer::SendCommand(NetworkBehaviour& on, std::vector<uint8_t> message) {
    NetworkIdentity* ni = on.identity();
    // The host is turned away here too: commands exist to reach a server, and this process is the
    // server.
    if (!client_ || server_ || !ni || !ni->spawned()) {
        Log::Warning("Network: a command with no connection to a host is not sent");
        return;
    }
    if (!ni->isLocalPlayer_ && !ni->hasAuthority_) {
        // Every device shoots for every archer, so this happens all match long: say it once.
        if (loggedDropKinds_.insert("command not owned").second)
            Log::Warning(
                fmt::format("Network: a command on object {}, which this player does not own, "
                            "is not sent",
                            ni->netId_));
        return;
    }
    NetWriter w = Begin(LayerMessage::Game);
    w.Bytes(message);
    Queue(1, w.Take(), GameMessageName(message), ni->netId_, 0);
}

// Queues the RPC for each ready client and for the host itself. The host's copy waits in
// localRpcQueue_ until the next Network() step, so a handler does not run inside the call that
// sent the RPC.
void NetworkLayer::SendRpc(NetworkBehaviour& on, std::vector<uint8_t> message) {
    NetworkIdentity* ni = on.identity();
    if (!server_ || !ni || !ni->spawned()) {
        Log::Warning("Network: an RPC on an object that is not spawned is not sent");
        return;
    }
    if (!readyPeers_.empty()) {
        // A client must not act on this RPC with a value its object still holds back.
        SendHeldSync(*ni);
        NetReader r(message);
        GameMessageHeader h;
        // An unreadable header gives hash 0, which Queue takes to mean that the message replaces
        // nothing.
        const uint32_t hash = ReadGameMessageHeader(r, message.size(), h).ok() ? h.hash : 0;
        NetWriter w = Begin(LayerMessage::Game);
        w.Bytes(message);
        const std::string name = GameMessageName(message);
        for (uint32_t peer : readyPeers_) Queue(peer, w.bytes(), name, ni->netId_, hash);
    }
    localRpcQueue_.push_back(std::move(message));
}

void NetworkLayer::SendTo(uint32_t peer, const NetWriter& w, std::string_view what,
                          uint32_t netId) {
    Queue(peer, w.bytes(), std::string(what), netId, 0);
}

void NetworkLayer::SendToReady(const NetWriter& w, std::string_view what, uint32_t netId) {
    for (uint32_t peer : readyPeers_) SendTo(peer, w, what, netId);
}

// Adds a message to the peer's outbox, which FlushOutbox empties. A non-zero netId ties it to an
// object, and a non-zero hash lets it replace an earlier RPC.
void NetworkLayer::Queue(uint32_t peer, std::vector<uint8_t> message, std::string what,
                         uint32_t netId, uint32_t hash) {
    Outbox& box = outbox_[peer];
    if (netId != 0) {
        const auto last = box.lastOn.find(netId);
        // Only the last message queued under the object's id can be replaced, and only by the same
        // RPC. Two such RPCs in a row leave just the second; with another message on that object
        // between them both are sent, so their order around it is kept.
        if (hash != 0 && last != box.lastOn.end() && LatestWins().count(hash)) {
            Outgoing& earlier = box.messages[last->second];
            if (earlier.hash == hash) earlier.superseded = true;
        }
        // This is the index the new message is about to get. Replaced messages are marked and not
        // erased, so that these indexes stay true.
        box.lastOn[netId] = box.messages.size();
    }
    box.messages.push_back({std::move(message), std::move(what), hash, false});
}

void NetworkLayer::FlushOutbox() {
    // Moved out so that the boxes start empty again, with fresh indexes in lastOn, once these
    // messages are sent.
    auto boxes = std::move(outbox_);
    outbox_.clear();
    for (auto& [peer, box] : boxes) {
        std::vector<const Outgoing*> live;
        for (const Outgoing& m : box.messages)
            if (!m.superseded) live.push_back(&m);
        if (live.empty()) continue;
        for (const Outgoing* m : live) CountBytes(m->what, m->message.size());
        // A message on its own goes without the batch wrapping, which would only add bytes.
        if (live.size() == 1) {
            transport_.Send(peer, live[0]->message);
            continue;
        }
        NetWriter batch;
        batch.UInt8(static_cast<uint8_t>(LayerMessage::Batch));
        size_t alone = 0;
        for (const Outgoing* m : live) {
            WriteBatchEntry(batch, m->message);
            alone += m->message.size();
        }
        // The batch's size less what the messages would take alone. Two game messages of 12 and 15
        // bytes need no length of their own, so the batch has 28 bytes and the framing is 1.
        CountBytes("framing", batch.size() - alone);
        transport_.Send(peer, batch.bytes());
    }
}

// ---- NetworkIdentity / NetworkBehaviour ------------------------------------------------

bool NetworkIdentity::isServer() const {
    return NetworkLayer::Get().serverActive();
}
bool NetworkIdentity::isClient() const {
    return NetworkLayer::Get().clientActive();
}

std::vector<NetworkBehaviour*> NetworkIdentity::Behaviours() const {
    // The order must come out the same on both ends, because sync blocks and spawn states name a
    // behaviour only by its position. Adding or reordering networked children on one side would
    // send blocks to the wrong behaviour.
    return gameObject().GetComponentsInChildren<NetworkBehaviour>(true);
}

void NetworkIdentity::OnDestroy() {
    // An object that was never spawned, or whose id ClearObjects has already taken away, leaves
    // without a word to the layer.
    if (netId_ != 0) NetworkLayer::Get().Unspawned(*this);
}

uint32_t NetworkBehaviour::netId() const {
    // Outside any NetworkIdentity the answer is 0, the same as for an object that is not spawned;
    // the role queries below answer false in that case.
    auto* ni = identity();
    return ni ? ni->netId() : 0;
}
bool NetworkBehaviour::isServer() const {
    return NetworkLayer::Get().serverActive();
}
bool NetworkBehaviour::isClient() const {
    return NetworkLayer::Get().clientActive();
}
bool NetworkBehaviour::isLocalPlayer() const {
    auto* ni = identity();
    return ni && ni->isLocalPlayer();
}
bool NetworkBehaviour::hasAuthority() const {
    auto* ni = identity();
    return ni && ni->hasAuthority();
}

void NetworkBehaviour::SendCommandInternal(std::vector<uint8_t> message) {
    NetworkLayer::Get().SendCommand(*this, std::move(message));
}
void NetworkBehaviour::SendRPCInternal(std::vector<uint8_t> message) {
    NetworkLayer::Get().SendRpc(*this, std::move(message));
}

SF_REGISTER(NetworkIdentity);

}  // namespace sf
