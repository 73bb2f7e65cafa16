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

}  // namespace sf
