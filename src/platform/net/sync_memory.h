#pragma once
// The last update block of every (object, behaviour) that both ends of a session have seen, so
// that a sync message can carry a block as its difference to the last one (XOR, when both have
// the same length): what did not change is zeros, which the range coder all but removes. The
// server writes with it, the client reads with it; channel 0 keeps both in the same order.
#include <cstdint>
#include <map>
#include <span>
#include <utility>
#include <vector>

#include "platform/net/net_buffer.h"
#include "platform/net/net_protocol.h"

namespace sf {

class SyncMemory {
  public:
    // Writes packed 2 × length + delta, then the block (XOR the remembered one when delta).
    void Write(uint32_t netId, uint32_t behaviour, std::span<const uint8_t> block, NetWriter& out);
    // The block as its behaviour wrote it; false when a delta has no block of its length to
    // be undone against.
    bool Read(uint32_t netId, const SyncBlock& in, std::vector<uint8_t>& out);
    void Forget(uint32_t netId);
    void Clear() { last_.clear(); }

  private:
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint8_t>> last_;
};

}  // namespace sf
