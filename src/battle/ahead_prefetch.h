#pragma once
// Units take their turns in the same order frame after frame, and most of a big battle's
// frame waits on memory: each unit's components, handles and target lie far from the unit.
// A turn records where the memory it is about to read lies; the turn a few places earlier in
// the next frame asks for it, so it is in cache when its turn comes. Only a hint: the results
// never depend on it, and an address that went stale meanwhile is harmless to ask for.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/prefetch.h"

namespace sf {

// `Reads` holds one turn's addresses (filled in by the turn) and asks for them (Ask() const).
template <class Reads>
class AheadPrefetch {
  public:
    // Starts the next turn of this frame (`frame` tells frames apart); true when last frame
    // had turns enough for asking ahead to pay (see kPrefetchFrom), and then the caller takes
    // the turn's place in Take.
    bool Start(int64_t frame) {
        if (frame != frame_) {
            frame_ = frame;
            lastTurns_ = turn_;
            turn_ = 0;
        }
        ++turn_;
        return lastTurns_ >= kPrefetchFrom;
    }
    // Asks for what the turn a few places later read last frame, and returns where this turn
    // records its own reads.
    [[gnu::always_inline]] Reads& Take() {
        const size_t turn = turn_ - 1;
        if (turn + kAhead < reads_.size()) reads_[turn + kAhead].Ask();
        if (turn >= reads_.size()) reads_.resize(turn + 1);  // turns that did not ask leave none
        return reads_[turn];
    }

  private:
    static constexpr size_t kAhead = 4;
    int64_t frame_ = -1;
    size_t turn_ = 0;           // turns started this frame
    size_t lastTurns_ = 0;      // turns of the frame before
    std::vector<Reads> reads_;  // this frame's up to the current turn, then last frame's
};

}  // namespace sf
