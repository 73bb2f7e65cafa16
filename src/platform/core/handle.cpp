/*
 * Hands out table slots, reusing the last freed first; the generation bump on release makes older
 * handles to that slot stop matching.
 */
#include "platform/core/handle.h"

namespace sf {

uint32_t HandleTable::Allocate(Handled* owner) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.push_back({});
    }
    entries_[slot].ptr = owner;
    return slot;
}

void HandleTable::Release(uint32_t slot) {
    auto& e = entries_[slot];
    e.ptr = nullptr;
    // Wraparound skips 0, the null generation.
    if (++e.generation == 0) e.generation = 1;
    free_.push_back(slot);
}

}  // namespace sf
