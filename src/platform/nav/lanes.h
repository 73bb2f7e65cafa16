#pragma once
// Four floats or ints side by side, worked on together: the compiler's own vector types, which it
// maps onto the baseline instruction set (SSE2 on x86-64) or, where there is none, onto plain
// code. Every lane rounds exactly as the same operation on a single float does, so what is
// computed four at a time comes out bit for bit as it would one at a time.
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sf::lanes {

constexpr int kWidth = 4;
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));  // masks: all ones (true) or zero per lane

// From any address; reads kWidth values.
inline F4 Load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline I4 Load(const int32_t* p) {
    I4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline F4 Splat(float f) {
    return F4{f, f, f, f};
}
inline I4 Splat(int32_t i) {
    return I4{i, i, i, i};
}

// a where the mask is set, else b; bits are moved, never rounded.
inline F4 Select(I4 mask, F4 a, F4 b) {
    return reinterpret_cast<F4>((reinterpret_cast<I4>(a) & mask) |
                                (reinterpret_cast<I4>(b) & ~mask));
}

// One bit per lane whose mask is set, lane 0 the lowest.
inline unsigned Bits(I4 mask) {
#if defined(__SSE2__)
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(mask))));
#else
    return (mask[0] & 1u) | (mask[1] & 2u) | (mask[2] & 4u) | (mask[3] & 8u);
#endif
}

// Calls f(lane) for each set bit, lowest first.
template <class F>
inline void ForEachBit(unsigned bits, F&& f) {
    while (bits) {
        f(__builtin_ctz(bits));
        bits &= bits - 1;
    }
}

// Writes make(lane) for every lane but steps past only those whose bit is set, so the kept ones
// end up side by side, lowest lane first, with no branch to mispredict. Needs room for kWidth.
template <class T, class F>
inline T* Compact(unsigned bits, T* out, F&& make) {
#pragma GCC unroll 8
    for (int l = 0; l < kWidth; ++l) {
        *out = make(l);
        out += (bits >> l) & 1u;
    }
    return out;
}

}  // namespace sf::lanes
