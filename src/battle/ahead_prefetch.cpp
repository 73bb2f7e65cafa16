#include "battle/ahead_prefetch.h"

namespace sf {

void AheadPrefetch::Turn(int64_t frame, const Addresses& reads) {
    if (frame != frame_) {
        frame_ = frame;
        last_.swap(now_);
        now_.clear();
        turn_ = 0;
    }
    if (turn_ + kAhead < last_.size())
        for (const void* a : last_[turn_ + kAhead])
            if (a) __builtin_prefetch(a);
    now_.push_back(reads);
    ++turn_;
}

}  // namespace sf
