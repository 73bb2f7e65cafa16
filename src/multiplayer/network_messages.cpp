/*
 * Turns the two-player battle's messages into bytes and back, driven by one table that gives each
 * message's kind, hash, carrying class and parameter list. EncodeMessage walks a spec's parameters
 * to write them; DecodeMessage reads the header, finds the spec by hash and walks the same list,
 * so WriteParam and ReadParam must treat a type alike. A message that cannot be decoded comes back
 * as a DecodeResult with an error kind and a line of text. A unit's synchronised variables go
 * through a separate pair of functions that use a bit mask instead of the table.
 */
#include "multiplayer/network_messages.h"

#include <fmt/format.h>

#include "platform/net/net_protocol.h"

namespace sf {
namespace {

using P = ParamType;
constexpr auto Cmd = MessageKind::Command;
constexpr auto Rpc = MessageKind::Rpc;

// The parameter order is the byte order: with attackPosition and castleId swapped,
// RpcSetClosestCastle would put the integer ahead of the vector and no longer match a peer that
// keeps the old order. The specs hold string views of literals, so they outlive the locals here.
std::vector<MessageSpec> BuildTable() {
    const std::string_view army = "CharacterManagerMultiplayer";
    const std::string_view unit = "CharacterMultiplayer";
    const std::string_view archer = "ArcherMultiplayer";
    const std::string_view match = "GameManagerMultiplayer";
    return {
        {"CmdSpawnUnit",
         Cmd,
         msg::CmdSpawnUnit,
         army,
         {{"position", P::Vector3}, {"unit", P::Int32}}},
        {"CmdEnemyUnitKilled",
         Cmd,
         msg::CmdEnemyUnitKilled,
         army,
         {{"tag", P::String}, {"unitType", P::String}}},
        {"CmdSpawnExplosion", Cmd, msg::CmdSpawnExplosion, army, {{"position", P::Vector3}}},
        {"RpcAddTags",
         Rpc,
         msg::RpcAddTags,
         army,
         {{"newTroop", P::ObjectRef},
          {"tag", P::String},
          {"attackTag", P::String},
          {"attackCastleTag", P::String},
          {"color", P::Color}}},
        {"RpcEnemyUnitKilled",
         Rpc,
         msg::RpcEnemyUnitKilled,
         army,
         {{"tag", P::String}, {"unitType", P::String}}},
        {"CmdGoToClickedPosition",
         Cmd,
         msg::CmdGoToClickedPosition,
         unit,
         {{"position", P::Vector3}}},
        {"RpcSetClosestCastle",
         Rpc,
         msg::RpcSetClosestCastle,
         unit,
         {{"attackPosition", P::Vector3}, {"castleId", P::Int32}}},
        {"RpcSetCurrentTarget", Rpc, msg::RpcSetCurrentTarget, unit, {{"netID", P::NetId}}},
        {"RpcChangeDestination",
         Rpc,
         msg::RpcChangeDestination,
         unit,
         {{"newDestination", P::Int32}}},
        {"RpcSetAnimation",
         Rpc,
         msg::RpcSetAnimation,
         unit,
         {{"animation", P::String}, {"state", P::Bool}}},
        {"RpcResumeAgent", Rpc, msg::RpcResumeAgent, unit, {}},
        {"CmdShoot", Cmd, msg::CmdShoot, archer, {{"rotation", P::Quaternion}}},
        {"RpcAssignArrow", Rpc, msg::RpcAssignArrow, archer, {{"arrow", P::ObjectRef}}},
        {"RpcEndBattle",
         Rpc,
         msg::RpcEndBattle,
         match,
         {{"player1Castle", P::Float},
          {"player2Castle", P::Float},
          {"duration", P::Float},
          {"player1kills", P::Int32},
          {"player2kills", P::Int32}}},
    };
}

// Ids are the unsigned alternative and Int32 the signed one, so a plain int passed for a NetId or
// ObjectRef is refused, not converted.
bool HoldsType(const ParamValue& v, ParamType t) {
    switch (t) {
        case P::Vector3:
            return std::holds_alternative<glm::vec3>(v);
        case P::Quaternion:
            return std::holds_alternative<glm::quat>(v);
        case P::Color:
            return std::holds_alternative<glm::vec4>(v);
        case P::Float:
            return std::holds_alternative<float>(v);
        case P::Int32:
            return std::holds_alternative<int32_t>(v);
        case P::Bool:
            return std::holds_alternative<bool>(v);
        case P::String:
            return std::holds_alternative<std::string>(v);
        case P::ObjectRef:
        case P::NetId:
            return std::holds_alternative<uint32_t>(v);
    }
    return false;
}

// The value must already have passed HoldsType, since std::get throws on any other alternative.
// Among the listed types only a string can give false, when the writer refuses it.
bool WriteParam(NetWriter& w, const ParamValue& v, ParamType t) {
    switch (t) {
        case P::Vector3:
            w.Vector3(std::get<glm::vec3>(v));
            return true;
        case P::Quaternion:
            w.Quaternion(std::get<glm::quat>(v));
            return true;
        case P::Color:
            w.Color(std::get<glm::vec4>(v));
            return true;
        case P::Float:
            w.Float(std::get<float>(v));
            return true;
        case P::Int32:
            w.Int32(std::get<int32_t>(v));
            return true;
        case P::Bool:
            w.Bool(std::get<bool>(v));
            return true;
        case P::String:
            return w.String(std::get<std::string>(v));
        case P::ObjectRef:
        case P::NetId:
            w.PackedUInt32(std::get<uint32_t>(v));
            return true;
    }
    return false;
}

// After a failed read the value means nothing; DecodeParams checks the reader after each call
// before it goes on.
ParamValue ReadParam(NetReader& r, ParamType t) {
    switch (t) {
        case P::Vector3:
            return r.Vector3();
        case P::Quaternion:
            return r.Quaternion();
        case P::Color:
            return r.Color();
        case P::Float:
            return r.Float();
        case P::Int32:
            return r.Int32();
        case P::Bool:
            return r.Bool();
        case P::String:
            return r.String();
        case P::ObjectRef:
        case P::NetId:
            return r.PackedUInt32();
    }
    return int32_t{0};
}

DecodeResult Fail(DecodeError e, std::string reason) {
    DecodeResult d;
    d.error = e;
    d.reason = std::move(reason);
    return d;
}

// Tells the causes apart by the reader's error text, so rewording "truncated" there would turn
// short messages into BadValue.
DecodeError FromReader(const NetReader& r) {
    return r.error() == "truncated" ? DecodeError::Truncated : DecodeError::BadValue;
}

}  // namespace

// Built on the first call and not changed afterwards, so the pointers that FindMessage returns and
// NetMessage::spec keeps stay valid until static objects are destroyed at exit.
const std::vector<MessageSpec>& AllMessages() {
    static const std::vector<MessageSpec> table = BuildTable();
    return table;
}

const MessageSpec* FindMessage(std::string_view name) {
    for (auto& m : AllMessages())
        if (m.name == name) return &m;
    return nullptr;
}

const MessageSpec* FindMessage(uint32_t hash) {
    for (auto& m : AllMessages())
        if (m.hash == hash) return &m;
    return nullptr;
}

// DecodeHeader compares these words with the kind that ReadGameMessageHeader reports, so they are
// more than log text: rewording one of the header errors makes it fall through to BadValue.
std::string_view DecodeErrorName(DecodeError e) {
    switch (e) {
        case DecodeError::None:
            return "none";
        case DecodeError::LengthMismatch:
            return "length mismatch";
        case DecodeError::Truncated:
            return "truncated";
        case DecodeError::UnknownKind:
            return "unknown kind";
        case DecodeError::UnknownHash:
            return "unknown hash";
        case DecodeError::BadValue:
            return "bad value";
        case DecodeError::TrailingBytes:
            return "trailing bytes";
    }
    return "?";
}

std::optional<std::vector<uint8_t>> EncodeMessage(const MessageSpec& spec, uint32_t netId,
                                                  const std::vector<ParamValue>& params) {
    if (params.size() != spec.params.size()) return std::nullopt;
    NetWriter w;
    w.UInt16(0);  // filled in once the size is known
    w.Int16(static_cast<int16_t>(spec.kind));
    w.PackedUInt32(spec.hash);
    w.PackedUInt32(netId);
    for (size_t i = 0; i < params.size(); ++i) {
        if (!HoldsType(params[i], spec.params[i].type)) return std::nullopt;
        if (!WriteParam(w, params[i], spec.params[i].type)) return std::nullopt;
    }
    // The length field has 16 bits, and strings that each fit can still exceed it together: two of
    // 32767 bytes make 65534, and the packed hash adds five more, past 65535.
    if (w.size() - 4 > 0xffff) return std::nullopt;
    // The length leaves out its own two bytes and the two of the kind. RpcResumeAgent has no
    // parameters, so with an id that packs into one byte it is 4 + 5 + 1 = 10 bytes long and the
    // field holds 6.
    w.PatchUInt16(0, static_cast<uint16_t>(w.size() - 4));
    return w.Take();
}

DecodeResult DecodeHeader(NetReader& r, size_t totalSize, MessageHeader& out) {
    GameMessageHeader h;
    if (NetDrop d = ReadGameMessageHeader(r, totalSize, h); !d.ok()) {
        for (DecodeError e : {DecodeError::LengthMismatch, DecodeError::Truncated,
                              DecodeError::UnknownKind, DecodeError::BadValue})
            if (DecodeErrorName(e) == d.kind) return Fail(e, d.detail);
        return Fail(DecodeError::BadValue, d.detail);
    }
    out = {static_cast<MessageKind>(h.kind), h.hash, h.netId};
    return {};
}

// Expects the reader just past the header. It fills in spec and params but not netId, and keeps a
// pointer to spec, which must therefore outlive the message.
DecodeResult DecodeParams(NetReader& r, const MessageSpec& spec, NetMessage& out) {
    out.spec = &spec;
    out.params.clear();
    for (auto& p : spec.params) {
        out.params.push_back(ReadParam(r, p.type));
        if (!r.ok())
            return Fail(FromReader(r),
                        fmt::format("{} parameter {}: {}", spec.name, p.name, r.error()));
    }
    if (r.remaining() != 0)
        return Fail(DecodeError::TrailingBytes,
                    fmt::format("{}: {} bytes after the last parameter", spec.name, r.remaining()));
    return {};
}

DecodeResult DecodeMessage(std::span<const uint8_t> bytes) {
    NetReader r(bytes);
    MessageHeader h{};
    if (auto d = DecodeHeader(r, bytes.size(), h); !d) return d;
    const MessageSpec* spec = FindMessage(h.hash);
    // A known hash under the wrong kind, such as CmdShoot's hash in an RPC, is refused like an
    // unknown one.
    if (!spec || spec->kind != h.kind)
        return Fail(DecodeError::UnknownHash,
                    fmt::format("no {} has the hash 0x{:08x}",
                                h.kind == MessageKind::Command ? "command" : "RPC", h.hash));
    DecodeResult d;
    d.message.netId = h.netId;
    // The failed result p carries no message, so parameters read before the error are dropped
    // along with d.
    if (auto p = DecodeParams(r, *spec, d.message); !p) return p;
    return d;
}

// An update with mask 5 writes the mask, clickedPosition and the bool. The mask goes out as given,
// and ReadUnitSync refuses bits beyond syncbit::All.
void WriteUnitSync(NetWriter& w, const UnitSyncState& s, bool initial, uint32_t dirtyMask) {
    if (!initial) w.PackedUInt32(dirtyMask);
    const uint32_t mask = initial ? syncbit::All : dirtyMask;
    if (mask & syncbit::ClickedPosition) w.Vector3(s.clickedPosition);
    if (mask & syncbit::CurrentTargetPosition) w.Vector3(s.currentTargetPosition);
    if (mask & syncbit::GoingToClickedPos) w.Bool(s.goingToClickedPos);
}

bool ReadUnitSync(NetReader& r, UnitSyncState& s, bool initial) {
    const uint32_t mask = initial ? syncbit::All : r.PackedUInt32();
    if (!r.ok()) return false;
    // An unknown bit stands for a field of unknown size, so nothing after it could be placed: a
    // mask of 8 stops here. A mask of 0 passes and changes nothing.
    if (mask & ~syncbit::All) {
        r.Fail("unknown dirty bits");
        return false;
    }
    // Fields are read into a copy, so a block that ends halfway leaves s as it was.
    UnitSyncState next = s;
    if (mask & syncbit::ClickedPosition) next.clickedPosition = r.Vector3();
    if (mask & syncbit::CurrentTargetPosition) next.currentTargetPosition = r.Vector3();
    if (mask & syncbit::GoingToClickedPos) next.goingToClickedPos = r.Bool();
    if (!r.ok()) return false;
    s = next;
    return true;
}

}  // namespace sf
