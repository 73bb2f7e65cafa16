#pragma once
// The two-player battle's own messages: 5 commands and 9 RPCs, each with a fixed handler hash,
// the class whose object carries it and its parameters in wire order, plus the block of
// synchronised variables of a unit. Encoding and decoding here are the only place the game's
// message bytes are built or read.
//
// A message: uint16 payload length (bytes after the 4-byte header), int16 kind (5 command,
// 2 RPC), the handler hash as a packed uint32 (always 5 bytes), the network id of the object
// it is sent on, then the parameters.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/net/net_buffer.h"

namespace sf {

enum class MessageKind : int16_t { Rpc = 2, Command = 5 };

enum class ParamType { Vector3, Quaternion, Color, Float, Int32, Bool, String, ObjectRef, NetId };

struct ParamSpec {
    std::string_view name;
    ParamType type;
};

struct MessageSpec {
    std::string_view name;
    MessageKind kind;
    uint32_t hash;
    std::string_view className;
    std::vector<ParamSpec> params;
};

// One parameter's value. Object references and network ids are both plain ids (0 = none).
using ParamValue =
    std::variant<glm::vec3, glm::quat, glm::vec4, float, int32_t, bool, std::string, uint32_t>;

struct NetMessage {
    const MessageSpec* spec = nullptr;
    uint32_t netId = 0;
    std::vector<ParamValue> params;  // in the spec's wire order
};

namespace msg {
inline constexpr uint32_t CmdSpawnUnit = 0xa546aaa9;
inline constexpr uint32_t CmdEnemyUnitKilled = 0x93460c53;
inline constexpr uint32_t CmdSpawnExplosion = 0x24325110;
inline constexpr uint32_t RpcAddTags = 0xf92bc14e;
inline constexpr uint32_t RpcEnemyUnitKilled = 0x483d01bd;
inline constexpr uint32_t CmdGoToClickedPosition = 0xfebf2bdc;
inline constexpr uint32_t RpcSetClosestCastle = 0x787c6036;
inline constexpr uint32_t RpcSetCurrentTarget = 0x9dbbb3ef;
inline constexpr uint32_t RpcChangeDestination = 0x1a010e57;
inline constexpr uint32_t RpcSetAnimation = 0x8401fd89;
inline constexpr uint32_t RpcResumeAgent = 0xdffd49b1;
inline constexpr uint32_t CmdShoot = 0xba843668;
inline constexpr uint32_t RpcAssignArrow = 0x6305924d;
inline constexpr uint32_t RpcEndBattle = 0x89bfd7be;
}  // namespace msg

// All 14 messages, grouped by class in registration order.
const std::vector<MessageSpec>& AllMessages();
const MessageSpec* FindMessage(std::string_view name);
const MessageSpec* FindMessage(uint32_t hash);

// Header only: the kind, hash and id; the reader is left at the parameters.
struct MessageHeader {
    MessageKind kind;
    uint32_t hash;
    uint32_t netId;
};

// Why a message was refused; each kind has its own log line and counter.
enum class DecodeError {
    None,
    LengthMismatch,  // the payload length does not match the bytes received
    Truncated,       // the message ends inside the header or a parameter
    UnknownKind,     // neither 5 nor 2
    UnknownHash,     // no message has this hash, or it is of the other kind
    BadValue,        // a packed integer, bool or string that cannot be right
    TrailingBytes,   // bytes left after the last parameter
};
std::string_view DecodeErrorName(DecodeError e);

struct DecodeResult {
    DecodeError error = DecodeError::None;
    std::string reason;  // one line, for logs and the wire tool
    NetMessage message;
    explicit operator bool() const { return error == DecodeError::None; }
};

// Writes the message; nullopt when a value does not fit (a text of 32768 bytes or more) or
// the values do not match the spec's parameters.
std::optional<std::vector<uint8_t>> EncodeMessage(const MessageSpec& spec, uint32_t netId,
                                                  const std::vector<ParamValue>& params);
DecodeResult DecodeMessage(std::span<const uint8_t> bytes);
// Reads the header; the reader is left at the parameters.
DecodeResult DecodeHeader(NetReader& r, size_t totalSize, MessageHeader& out);
// Reads the parameters of `spec` (the rest of the message).
DecodeResult DecodeParams(NetReader& r, const MessageSpec& spec, NetMessage& out);

// ---- Synchronised variables of a unit --------------------------------------------------

struct UnitSyncState {
    glm::vec3 clickedPosition{0.0f};
    glm::vec3 currentTargetPosition{0.0f};
    bool goingToClickedPos = false;
};

namespace syncbit {
inline constexpr uint32_t ClickedPosition = 1;
inline constexpr uint32_t CurrentTargetPosition = 2;
inline constexpr uint32_t GoingToClickedPos = 4;
inline constexpr uint32_t All = 7;
}  // namespace syncbit

// Full state: the three fields in order, no mask. Update: the mask, then the fields whose
// bit is set, in bit order.
void WriteUnitSync(NetWriter& w, const UnitSyncState& s, bool initial, uint32_t dirtyMask);
// False (state untouched) when the block is short or the mask has unknown bits.
bool ReadUnitSync(NetReader& r, UnitSyncState& s, bool initial);

}  // namespace sf
