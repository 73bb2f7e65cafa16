#include "platform/net/net_protocol.h"

#include <fmt/format.h>

namespace sf {

NetDrop ReadGameMessageHeader(NetReader& r, size_t totalSize, GameMessageHeader& out) {
    const uint16_t length = r.UInt16();
    const int16_t kind = r.Int16();
    if (!r.ok()) return {"truncated", "message shorter than its header"};
    if (static_cast<size_t>(length) + 4 != totalSize)
        return {"length mismatch", fmt::format("payload length {} but {} bytes follow the header",
                                               length, totalSize < 4 ? 0 : totalSize - 4)};
    if (kind != kCommandKind && kind != kRpcKind)
        return {"unknown kind", fmt::format("unknown message kind {}", kind)};
    const uint32_t hash = r.PackedUInt32();
    const uint32_t netId = r.PackedUInt32();
    if (!r.ok())
        return {r.error() == "truncated" ? "truncated" : "bad value", "header: " + r.error()};
    out = {kind, hash, netId};
    return {};
}

NetDrop ReadHello(NetReader& r, HelloMessage& out) {
    out.protocol = r.UInt32();
    out.version = r.String();
    const uint32_t n = r.PackedUInt32();
    if (!r.ok() || n > kMaxNetworkedClasses)
        return {"bad handshake", "a hello that cannot be read"};
    out.classes.clear();
    for (uint32_t i = 0; i < n && r.ok(); ++i) out.classes.push_back(r.String());
    if (!r.ok() || r.remaining() != 0) return {"bad handshake", "a hello that cannot be read"};
    return {};
}

NetDrop ReadSpawn(NetReader& r, SpawnMessage& out) {
    out.netId = r.PackedUInt32();
    out.templatePath = r.String();
    out.flags = r.UInt8();
    out.position = r.Vector3();
    out.rotation = r.Quaternion();
    const uint32_t n = r.PackedUInt32();
    out.states.clear();
    // Every state takes at least its two length bytes, so n cannot be more than half the rest.
    if (!r.ok() || out.netId == 0 || n > r.remaining() / 2)
        return {"malformed spawn", "a spawn that cannot be read"};
    for (uint32_t i = 0; i < n; ++i) {
        const uint16_t len = r.UInt16();
        out.states.push_back(r.Bytes(len));
    }
    if (!r.ok() || r.remaining() != 0) return {"malformed spawn", "a spawn that cannot be read"};
    return {};
}

NetDrop ReadSync(NetReader& r, SyncMessage& out) {
    out.netId = r.PackedUInt32();
    const uint32_t n = r.PackedUInt32();
    out.blocks.clear();
    if (!r.ok() || n > r.remaining() / 3) return {"malformed sync", "cannot be read"};
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t index = r.PackedUInt32();
        const uint16_t len = r.UInt16();
        out.blocks.push_back({index, r.Bytes(len)});
    }
    if (!r.ok() || r.remaining() != 0) return {"malformed sync", "a block runs past the end"};
    return {};
}

NetDrop ReadId(NetReader& r, uint32_t& out) {
    out = r.PackedUInt32();
    if (!r.ok() || r.remaining() != 0) return {"malformed message", "an id that cannot be read"};
    return {};
}

NetDrop ReadRefuse(NetReader& r, std::string& reason) {
    reason = r.String();
    if (!r.ok()) return {"malformed message", "a refusal that cannot be read"};
    return {};
}

}  // namespace sf
