#pragma once
// Asking for memory ahead of its use. The per-frame loops of a big battle walk thousands of
// components that lie all over the heap, and most of their time goes waiting on memory; a loop
// asks for the component a few turns ahead, so it is in cache when its turn comes. Only a hint:
// results never depend on it, and asking for any address is harmless. Inlined by force: to the
// compiler a prefetch has no effect, and a call that does nothing else would be dropped.
#include <cstddef>
#include <cstdint>

namespace sf {

// How many turns ahead the frame's loops ask for a component's memory.
inline constexpr size_t kPrefetchAhead = 8;
// Loops shorter than this do not ask: their memory mostly stays in cache from frame to frame,
// and the asking then costs more than it saves (measured: a 2,000-unit battle frame ran about
// 10 % slower with it, an 8,000-unit one about 13 % faster).
inline constexpr size_t kPrefetchFrom = 4096;

// Asks for the cache lines of [p, p + bytes).
[[gnu::always_inline]] inline void PrefetchBytes(const void* p, size_t bytes) {
    const auto start = reinterpret_cast<uintptr_t>(p);
    for (uintptr_t line = start & ~uintptr_t{63}; line < start + bytes; line += 64)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Asks for the cache lines of [p, p + kBytes), wherever p lies: a line every 64 bytes and one
// for the last byte, so a small object takes a few prefetches and no loop.
template <size_t kBytes>
[[gnu::always_inline]] inline void PrefetchSpan(const void* p) {
    const char* const c = static_cast<const char*>(p);
#pragma GCC unroll 32
    for (size_t at = 0; at < kBytes; at += 64) __builtin_prefetch(c + at);
    if constexpr ((kBytes - 1) % 64 != 0) __builtin_prefetch(c + kBytes - 1);
}

// Calls `step` on each of the first n entries of `list`; a list long enough (kPrefetchFrom)
// first has `ask` called with the index of the entry kPrefetchAhead turns ahead, when there is
// one. The list is indexed afresh each turn, as a step may add to it (entries past n wait for
// the next walk), and whether to ask is settled once, outside the turns.
template <class List, class Ask, class Step>
[[gnu::always_inline]] inline void WalkAhead(const List& list, size_t n, Ask&& ask,
                                             Step&& step) {
    size_t i = 0;
    if (n >= kPrefetchFrom)
        for (; i + kPrefetchAhead < n; ++i) {
            ask(i + kPrefetchAhead);
            step(list[i]);
        }
    for (; i < n; ++i) step(list[i]);
}

}  // namespace sf
