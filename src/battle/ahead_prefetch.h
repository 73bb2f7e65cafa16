#pragma once
// Units take their turns in the same order frame after frame, and most of a big battle's
// frame waits on memory: each unit's components, handles and target lie far from the unit.
// A unit records the memory it is about to read; the unit a few turns earlier in the next
// frame asks for it ahead, so it is in cache when its turn comes. Only a hint: the results
// never depend on it, and a recorded address that went stale meanwhile is harmless to ask for.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/prefetch.h"

namespace sf {

class AheadPrefetch {
  public:
    // Whole cache lines from `at` on, packed into one word: the first line's address, with the
    // number of lines in its low bits.
    class Range {
      public:
        Range() = default;
        Range(const void* at, size_t bytes) {
            if (!at || bytes == 0) return;
            const auto start = reinterpret_cast<uintptr_t>(at);
            const uintptr_t first = start & ~(kLine - 1);
            const uintptr_t lines = (start + bytes - first + kLine - 1) / kLine;
            bits_ = first | (lines < kLine ? lines : kLine - 1);  // the count fits the low bits
        }
        [[gnu::always_inline]] void Prefetch() const {
            PrefetchBytes(reinterpret_cast<const void*>(bits_ & ~(kLine - 1)),
                          (bits_ & (kLine - 1)) * kLine);
        }
        static constexpr uintptr_t kLine = 64;

      private:
        uintptr_t bits_ = 0;
    };
    static constexpr size_t kRanges = 14;
    using Reads = std::array<Range, kRanges>;

    // Starts the next turn of this frame (`frame` tells frames apart); true when last frame
    // had turns enough for asking ahead to pay (see kPrefetchFrom), and then the caller
    // passes this turn's reads to Ask.
    bool Start(int64_t frame) {
        if (frame != frame_) {
            frame_ = frame;
            lastTurns_ = turn_;
            turn_ = 0;
        }
        ++turn_;
        return lastTurns_ >= kPrefetchFrom;
    }
    // Asks for what the turn a few places later read last frame, and records `reads` for
    // this turn.
    void Ask(const Reads& reads);

  private:
    static constexpr size_t kAhead = 4;
    int64_t frame_ = -1;
    size_t turn_ = 0;       // turns started this frame
    size_t lastTurns_ = 0;  // turns of the frame before
    std::vector<Reads> reads_;  // this frame's up to the current turn, then last frame's
};

}  // namespace sf
