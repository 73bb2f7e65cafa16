#pragma once
// W floats or ints side by side, worked on together: the compiler's own vector types. Four wide
// is the baseline instruction set (SSE2 on x86-64, plain code where there is none); eight wide
// is for functions built for wider registers, chosen at run time. Every lane rounds exactly as
// the same operation on a single float does, so what is computed W at a time comes out bit for
// bit as it would one at a time, at either width.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace sf::lanes {

// Rows read W at a time are padded for a last read this wide.
constexpr int kWidest = 8;

// Always inlined: the eight-wide code runs only inside functions built for wide registers, and
// it must be compiled there rather than called. (So the warning that passing wide vectors
// between functions built without them has another ABI does not apply.)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <int W>
struct Vectors {
    typedef float F __attribute__((vector_size(4 * W)));
    typedef int32_t I __attribute__((vector_size(4 * W)));  // masks: all ones (true) or zero
};

// What every width does the same way.
template <int W>
struct LanesCommon {
    static constexpr int kWidth = W;
    using F = typename Vectors<W>::F;
    using I = typename Vectors<W>::I;

    // From any address; reads W values.
    [[gnu::always_inline]] static F Load(const float* p) {
        F v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static I Load(const int32_t* p) {
        I v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    template <class T, class V = std::conditional_t<std::is_same_v<T, float>, F, I>>
    [[gnu::always_inline]] static V Splat(T t) {
        V v;
        for (int l = 0; l < W; ++l) v[l] = t;
        return v;
    }
    [[gnu::always_inline]] static I LaneNumbers() {
        I v;
        for (int l = 0; l < W; ++l) v[l] = l;
        return v;
    }
    // Each lane's square root, rounded as std::sqrt rounds it.
    [[gnu::always_inline]] static F Sqrt(F v) {
#if defined(__SSE2__)
        if constexpr (W == 4) return _mm_sqrt_ps(v);
#endif
        for (int l = 0; l < W; ++l) v[l] = std::sqrt(v[l]);
        return v;
    }
    // a where the mask is set, else b; bits are moved, never rounded.
    [[gnu::always_inline]] static F Select(I mask, F a, F b) {
        return reinterpret_cast<F>((reinterpret_cast<I>(a) & mask) |
                                   (reinterpret_cast<I>(b) & ~mask));
    }
    // One bit per lane whose mask is set, lane 0 the lowest.
    [[gnu::always_inline]] static unsigned Bits(I mask) {
        if constexpr (W == 8) {
            return LanesCommon<4>::Bits(__builtin_shufflevector(mask, mask, 0, 1, 2, 3)) |
                   LanesCommon<4>::Bits(__builtin_shufflevector(mask, mask, 4, 5, 6, 7)) << 4;
        } else {
#if defined(__SSE2__)
            static_assert(W == 4);
            return static_cast<unsigned>(
                _mm_movemask_ps(_mm_castsi128_ps(reinterpret_cast<__m128i>(mask))));
#else
            unsigned bits = 0;
            for (int l = 0; l < W; ++l) bits |= (mask[l] & 1u) << l;
            return bits;
#endif
        }
    }
};

template <int W>
struct Lanes : LanesCommon<W> {};

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Eight wide runs only in functions built for AVX2, so it may use their instructions: a mask's
// bits and a choice by mask take one each (for masks of all ones or zero, the same result as the
// plain forms). Not forced inline, as the lambdas they are called from are built without AVX2;
// once those are inlined into the wide loop, so are these. (Clang refuses even the call there,
// so its builds keep the plain forms.)
template <>
struct Lanes<8> : LanesCommon<8> {
    [[gnu::target("avx2")]] static F Select(I mask, F a, F b) {
        return _mm256_blendv_ps(b, a, reinterpret_cast<__m256>(mask));
    }
    [[gnu::target("avx2")]] static unsigned Bits(I mask) {
        return static_cast<unsigned>(_mm256_movemask_ps(reinterpret_cast<__m256>(mask)));
    }
};
#endif
#pragma GCC diagnostic pop

// Calls f(bit) for each set bit, lowest first.
template <class Word, class F>
[[gnu::always_inline]] inline void ForEachBit(Word bits, F&& f) {
    while (bits) {
        f(__builtin_ctzll(bits));
        bits &= bits - 1;
    }
}

}  // namespace sf::lanes
