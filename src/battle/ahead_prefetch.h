#pragma once
// Units take their turns in the same order frame after frame, and most of a big battle's
// frame waits on memory: each unit's bar holder and handle lie far from the unit. A unit
// records the addresses it is about to read; the unit a few turns earlier in the next frame
// asks for them ahead, so they are in cache when their turn comes. Only a hint: the results
// never depend on it, and a recorded address that went stale meanwhile is harmless to ask for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sf {

class AheadPrefetch {
  public:
    static constexpr size_t kAddresses = 8;
    using Addresses = std::array<const void*, kAddresses>;

    // The next turn of this frame (`frame` tells frames apart): asks for what the turn a few
    // places later read last frame, and records `reads` for this turn.
    void Turn(int64_t frame, const Addresses& reads);

  private:
    static constexpr size_t kAhead = 4;
    int64_t frame_ = -1;
    size_t turn_ = 0;
    std::vector<Addresses> last_, now_;
};

}  // namespace sf
