#pragma once
// What travels in one ENet packet: a layer message, its type in the first byte. Game messages
// (commands and RPCs) ride as they are after that byte; the rest is the layer's own traffic.
//
//   Hello    client → server  u32 protocol, string game version, packed n, n × (string class,
//                             u8 channel): the networked classes this program registers
//   Welcome  server → client  packed connection number
//   Refuse   server → client  string reason; the server then disconnects
//   Ready    client → server  the client can take objects; the server sends them and the
//                             client's player object
//   Spawn    server → client  packed id, string template path, u8 flags (player, local player,
//                             authority), vector position, quaternion rotation, packed n,
//                             n × (u16 length, the behaviour's full state)
//   Destroy  server → client  packed id
//   Game     both ways        one command or RPC
//   Sync     server → client  packed id, packed n, n × (packed behaviour index, u16 length,
//                             the behaviour's update block)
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
};

inline constexpr uint32_t kNetProtocolVersion = 1;

namespace spawnflag {
inline constexpr uint8_t Player = 1;
inline constexpr uint8_t LocalPlayer = 2;
inline constexpr uint8_t Authority = 4;
}  // namespace spawnflag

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
};
inline constexpr uint32_t kMaxNetworkedClasses = 1024;
NetDrop ReadHello(NetReader& r, HelloMessage& out);

struct SpawnMessage {
    uint32_t netId = 0;
    std::string templatePath;
    uint8_t flags = 0;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    std::vector<std::span<const uint8_t>> states;  // each behaviour's full state, in order
};
NetDrop ReadSpawn(NetReader& r, SpawnMessage& out);

struct SyncMessage {
    uint32_t netId = 0;
    std::vector<std::pair<uint32_t, std::span<const uint8_t>>> blocks;  // behaviour, update
};
NetDrop ReadSync(NetReader& r, SyncMessage& out);

// Destroy (an id) and Welcome (the connection number): one packed integer and nothing after.
NetDrop ReadId(NetReader& r, uint32_t& out);
NetDrop ReadRefuse(NetReader& r, std::string& reason);

}  // namespace sf
