#include "battle/ahead_prefetch.h"

#include "platform/core/prefetch.h"

namespace sf {

void AheadPrefetch::Ask(const Reads& reads) {
    const size_t turn = turn_ - 1;
    if (turn + kAhead < reads_.size())
        for (const Range& r : reads_[turn + kAhead]) r.Prefetch();
    if (turn >= reads_.size()) reads_.resize(turn + 1);  // turns that did not ask leave none
    reads_[turn] = reads;
}

}  // namespace sf
