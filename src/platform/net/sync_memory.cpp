/*
 * Codes update blocks as XOR differences from the previous block and back; Write and Read both
 * replace the remembered block, so both ends must handle the same blocks in the same order.
 */
#include "platform/net/sync_memory.h"

namespace sf {

void SyncMemory::Write(uint32_t netId, uint32_t behaviour, std::span<const uint8_t> block,
                       NetWriter& out) {
    std::vector<uint8_t>& last = last_[{netId, behaviour}];
    const bool delta = last.size() == block.size() && !block.empty();
    // The low bit is the delta flag: a 5-byte block gives 11 as a delta, 10 when whole.
    out.PackedUInt32(static_cast<uint32_t>(block.size() * 2 + (delta ? 1 : 0)));
    for (size_t i = 0; i < block.size(); ++i)
        out.UInt8(delta ? static_cast<uint8_t>(block[i] ^ last[i]) : block[i]);
    last.assign(block.begin(), block.end());
}

bool SyncMemory::Read(uint32_t netId, const SyncBlock& in, std::vector<uint8_t>& out) {
    std::vector<uint8_t>& last = last_[{netId, in.behaviour}];
    // Refused before the remembered block is touched.
    if (in.delta && last.size() != in.bytes.size()) return false;
    out.assign(in.bytes.begin(), in.bytes.end());
    if (in.delta)
        for (size_t i = 0; i < out.size(); ++i) out[i] ^= last[i];
    last = out;
    return true;
}

void SyncMemory::Forget(uint32_t netId) {
    // Keys sort by object first, so this range covers all behaviours of netId.
    last_.erase(last_.lower_bound({netId, 0}), last_.upper_bound({netId, UINT32_MAX}));
}

}  // namespace sf
