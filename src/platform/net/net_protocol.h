#pragma once
// What travels in one ENet packet: a layer message, its type in the first byte, or a batch of
// them (everything one frame sends to one peer goes out as one packet). Game messages
// (commands and RPCs) ride as they are after that byte; the rest is the layer's own traffic.
//
//   Hello    client → server  u32 protocol, string game version, packed n, n × (string class,
//                             u8 channel): the networked classes this program registers;
//                             packed m, m × string: the templates it creates on the host's
//                             word (the player template first)
//   Welcome  server → client  packed connection number
//   Refuse   server → client  string reason; the server then disconnects
//   Ready    client → server  the client can take objects; the server sends them and the
//                             client's player object
//   Spawn    server → client  packed id, packed template number (0: a string path follows,
//                             1: the player template, k ≥ 2: the (k − 2)th spawnable one),
//                             u8 flags (player, local player, authority, no rotation), vector
//                             position, quaternion rotation unless flagged, packed n,
//                             n × (packed length, the behaviour's full state)
//   Destroy  server → client  packed id
//   Game     both ways        one command or RPC
//   Sync     server → client  packed n, n × (packed id step: the id minus the one before,
//                             from 0, so ids rise; packed m, m × (packed behaviour index,
//                             packed 2 × length + delta, the behaviour's update block))
//                             delta 1: the block's bytes XOR the last block of that behaviour
//                             of that object (of the same length), so a field that did not
//                             change is zeros, which the range coder shrinks to almost nothing
//   Batch    both ways        messages one after another: a game message as its type byte and
//                             its own bytes (its header tells its length), any other as its
//                             type byte, a packed length and its body
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/net_buffer.h"

namespace sf {

enum class LayerMessage : uint8_t {
    Hello = 1,
    Welcome = 2,
    Refuse = 3,
    Ready = 4,
    Spawn = 5,
    Destroy = 6,
    Game = 7,
    Sync = 8,
    Batch = 9,
};

inline constexpr uint32_t kNetProtocolVersion = 2;

namespace spawnflag {
inline constexpr uint8_t Player = 1;
inline constexpr uint8_t LocalPlayer = 2;
inline constexpr uint8_t Authority = 4;
inline constexpr uint8_t NoRotation = 8;  // the identity rotation, not written
}  // namespace spawnflag

// Template numbers of a spawn.
inline constexpr uint32_t kTemplateByPath = 0;
inline constexpr uint32_t kPlayerTemplateNumber = 1;
inline constexpr uint32_t kFirstSpawnableNumber = 2;

// The header of a command or RPC: uint16 payload length, int16 kind (5 command, 2 RPC), the
// handler hash and the object's network id, both packed.
inline constexpr int16_t kCommandKind = 5;
inline constexpr int16_t kRpcKind = 2;

struct GameMessageHeader {
    int16_t kind = 0;
    uint32_t hash = 0;
    uint32_t netId = 0;
};

// Why a message is dropped: a short name per kind (logged once, counted always) and a detail.
struct NetDrop {
    std::string kind;
    std::string detail;
    bool ok() const { return kind.empty(); }
};

// Reads the header of a message of `totalSize` bytes; the reader is left at the parameters.
NetDrop ReadGameMessageHeader(NetReader& r, size_t totalSize, GameMessageHeader& out);

// ---- The layer's own messages, read (the reader is past the type byte) ----------------------

struct HelloMessage {
    uint32_t protocol = 0;
    std::string version;
    std::vector<std::string> classes;
    std::vector<std::string> templates;
};
inline constexpr uint32_t kMaxNetworkedClasses = 1024;
NetDrop ReadHello(NetReader& r, HelloMessage& out);
// The whole message, its type byte first.
std::vector<uint8_t> WriteHello(const HelloMessage& m);

struct SpawnMessage {
    uint32_t netId = 0;
    uint32_t templateNumber = kTemplateByPath;
    std::string templatePath;  // with kTemplateByPath only
    uint8_t flags = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    std::vector<std::span<const uint8_t>> states;  // each behaviour's full state, in order
};
NetDrop ReadSpawn(NetReader& r, SpawnMessage& out);

struct SyncBlock {
    uint32_t behaviour = 0;
    bool delta = false;
    std::span<const uint8_t> bytes;
};
struct SyncedObject {
    uint32_t netId = 0;
    std::vector<SyncBlock> blocks;
};
struct SyncMessage {
    std::vector<SyncedObject> objects;
};
NetDrop ReadSync(NetReader& r, SyncMessage& out);

// One message of a batch: its type and its body (what follows the type byte when the message
// travels alone).
struct BatchEntry {
    LayerMessage type;
    std::span<const uint8_t> body;
};
// Reads a whole batch (`data` is what follows the batch's type byte). On a malformed entry the
// entries before it are kept and the rest is lost.
NetDrop ReadBatch(std::span<const uint8_t> data, std::vector<BatchEntry>& out);
// Appends one message, as it would travel alone ([type][body]), to a batch.
void WriteBatchEntry(NetWriter& w, std::span<const uint8_t> message);

// Destroy (an id) and Welcome (the connection number): one packed integer and nothing after.
NetDrop ReadId(NetReader& r, uint32_t& out);
NetDrop ReadRefuse(NetReader& r, std::string& reason);

}  // namespace sf
