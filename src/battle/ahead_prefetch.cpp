#include "battle/ahead_prefetch.h"

namespace sf {

void AheadPrefetch::Turn(int64_t frame, const Reads& reads) {
    if (frame != frame_) {
        frame_ = frame;
        turn_ = 0;
    }
    if (turn_ + kAhead < reads_.size())
        for (const Range& r : reads_[turn_ + kAhead]) r.Prefetch();
    if (turn_ < reads_.size())
        reads_[turn_] = reads;
    else
        reads_.push_back(reads);
    ++turn_;
}

}  // namespace sf
