/*
 * Parses and builds the messages of the wire protocol on top of NetReader and NetWriter. Each Read
 * function fills its out argument and returns an empty NetDrop on success, or a short reason with
 * a detail. Counts from the wire are tested against a limit or the bytes left before a loop trusts
 * them. ReadBatch splits a buffer into typed entries, the layout WriteBatchEntry produces. On
 * failure an out argument may be partly filled, except in ReadGameMessageHeader, which assigns it
 * last.
 */
#include "platform/net/net_protocol.h"

#include <fmt/format.h>

namespace sf {

NetDrop ReadGameMessageHeader(NetReader& r, size_t totalSize, GameMessageHeader& out) {
    const uint16_t length = r.UInt16();
    const int16_t kind = r.Int16();
    if (!r.ok()) return {"truncated", "message shorter than its header"};
    // The length leaves out its own two bytes and the kind's two, but counts the packed hash and
    // id: a 20-byte message must say 16.
    if (static_cast<size_t>(length) + 4 != totalSize)
        return {"length mismatch", fmt::format("payload length {} but {} bytes follow the header",
                                               length, totalSize < 4 ? 0 : totalSize - 4)};
    if (kind != kCommandKind && kind != kRpcKind)
        return {"unknown kind", fmt::format("unknown message kind {}", kind)};
    const uint32_t hash = r.PackedUInt32();
    const uint32_t netId = r.PackedUInt32();
    // The reader can fail here by running short or on a bad packed integer, and the two get
    // different reasons.
    if (!r.ok())
        return {r.error() == "truncated" ? "truncated" : "bad value", "header: " + r.error()};
    out = {kind, hash, netId};
    return {};
}

// Expects the reader to be past the type byte that WriteHello puts first.
NetDrop ReadHello(NetReader& r, HelloMessage& out) {
    out.protocol = r.UInt32();
    out.version = r.String();
    const uint32_t n = r.PackedUInt32();
    if (!r.ok() || n > kMaxNetworkedClasses)
        return {"bad handshake", "a hello that cannot be read"};
    out.classes.clear();
    // Stops at the first unreadable name, so a large count with little data behind it ends early.
    for (uint32_t i = 0; i < n && r.ok(); ++i) out.classes.push_back(r.String());
    const uint32_t m = r.PackedUInt32();
    if (!r.ok() || m > kMaxNetworkedClasses)
        return {"bad handshake", "a hello that cannot be read"};
    out.templates.clear();
    for (uint32_t i = 0; i < m && r.ok(); ++i) out.templates.push_back(r.String());
    if (!r.ok() || r.remaining() != 0) return {"bad handshake", "a hello that cannot be read"};
    return {};
}

std::vector<uint8_t> WriteHello(const HelloMessage& m) {
    NetWriter w;
    w.UInt8(static_cast<uint8_t>(LayerMessage::Hello));
    w.UInt32(m.protocol);
    (void)w.String(m.version);
    w.PackedUInt32(static_cast<uint32_t>(m.classes.size()));
    for (auto& c : m.classes) (void)w.String(c);
    w.PackedUInt32(static_cast<uint32_t>(m.templates.size()));
    for (auto& t : m.templates) (void)w.String(t);
    return w.Take();
}

NetDrop ReadSpawn(NetReader& r, SpawnMessage& out) {
    out.netId = r.PackedUInt32();
    out.templateNumber = r.PackedUInt32();
    out.templatePath.clear();
    // The path is on the wire only for this number; reading it otherwise would shift all later
    // fields.
    if (out.templateNumber == kTemplateByPath) out.templatePath = r.String();
    out.flags = r.UInt8();
    out.position = r.Vector3();
    // With the flag set no rotation bytes follow, and the identity stands in.
    out.rotation = (out.flags & spawnflag::NoRotation) ? glm::quat(1, 0, 0, 0) : r.Quaternion();
    const uint32_t n = r.PackedUInt32();
    out.states.clear();
    // Every state takes at least its length byte, so n cannot be more than the rest.
    if (!r.ok() || out.netId == 0 || n > r.remaining())
        return {"malformed spawn", "a spawn that cannot be read"};
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        const uint32_t len = r.PackedUInt32();
        // A length beyond the rest fails the reader, which ends the loop and is reported below.
        out.states.push_back(r.Bytes(len));
    }
    if (!r.ok() || r.remaining() != 0) return {"malformed spawn", "a spawn that cannot be read"};
    return {};
}

// Ids travel as steps from the previous one: steps 5, 3, 1 give ids 5, 8, 9.
NetDrop ReadSync(NetReader& r, SyncMessage& out) {
    out.objects.clear();
    const uint32_t n = r.PackedUInt32();
    // An object takes at least its id step and its block count.
    if (!r.ok() || n > r.remaining() / 2) return {"malformed sync", "cannot be read"};
    uint32_t id = 0;
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        const uint32_t step = r.PackedUInt32();
        const uint32_t m = r.PackedUInt32();
        if (!r.ok()) break;
        // A zero step would repeat an id, or give id 0 at the start; the second test keeps the sum
        // from wrapping.
        if (step == 0 || step > UINT32_MAX - id)
            return {"malformed sync", "object ids that do not rise"};
        // A block takes at least its index and its length.
        if (m > r.remaining() / 2) return {"malformed sync", "more blocks than bytes"};
        id += step;
        SyncedObject& o = out.objects.emplace_back();
        o.netId = id;
        for (uint32_t b = 0; b < m && r.ok(); ++b) {
            const uint32_t index = r.PackedUInt32();
            const uint32_t len = r.PackedUInt32();
            // The low bit of len is a flag and the rest the byte count: 9 means flag set, 4 bytes.
            o.blocks.push_back({index, (len & 1) != 0, r.Bytes(len >> 1)});
        }
    }
    if (!r.ok() || r.remaining() != 0) return {"malformed sync", "a block runs past the end"};
    return {};
}

// Empty data is a valid batch with no entries. On failure, out keeps the entries split off so far.
NetDrop ReadBatch(std::span<const uint8_t> data, std::vector<BatchEntry>& out) {
    out.clear();
    size_t pos = 0;
    while (pos < data.size()) {
        const auto type = static_cast<LayerMessage>(data[pos++]);
        if (type == LayerMessage::Batch) return {"malformed batch", "a batch inside a batch"};
        NetReader r(data.subspan(pos));
        size_t length = 0;
        if (type == LayerMessage::Game) {
            // The game message's header tells its length: its payload after 4 header bytes.
            length = static_cast<size_t>(r.UInt16()) + 4;
        } else {
            length = r.PackedUInt32();
            // Steps over the length prefix, leaving it out of the entry. A game message's length
            // belongs to its header, so there pos stays put and a length field of 16 gives a
            // 20-byte entry.
            pos += r.position();
        }
        if (!r.ok()) return {"malformed batch", "a message cut short"};
        if (length > data.size() - pos) return {"malformed batch", "a message runs past the end"};
        out.push_back({type, data.subspan(pos, length)});
        pos += length;
    }
    return {};
}

// Expects the type in the message's first byte. Types other than Game get a packed length after
// it, because only a game message carries its own.
void WriteBatchEntry(NetWriter& w, std::span<const uint8_t> message) {
    if (message.empty()) return;
    w.UInt8(message[0]);
    const auto body = message.subspan(1);
    if (static_cast<LayerMessage>(message[0]) != LayerMessage::Game)
        w.PackedUInt32(static_cast<uint32_t>(body.size()));
    w.Bytes(body);
}

NetDrop ReadId(NetReader& r, uint32_t& out) {
    out = r.PackedUInt32();
    // Leftover bytes count as an error too: the id must be the whole rest of the message.
    if (!r.ok() || r.remaining() != 0) return {"malformed message", "an id that cannot be read"};
    return {};
}

NetDrop ReadRefuse(NetReader& r, std::string& reason) {
    reason = r.String();
    // Unlike ReadId, this accepts bytes after the text.
    if (!r.ok()) return {"malformed message", "a refusal that cannot be read"};
    return {};
}

}  // namespace sf
