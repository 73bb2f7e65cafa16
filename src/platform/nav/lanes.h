#pragma once
// W floats or ints side by side, worked on together: the compiler's own vector types. Four wide
// is the baseline instruction set (SSE2 on x86-64, plain code where there is none); eight wide
// is for functions built for wider registers, chosen at run time. Every lane rounds exactly as
// the same operation on a single float does, so what is computed W at a time comes out bit for
// bit as it would one at a time, at either width.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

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
    typedef uint8_t Bytes __attribute__((vector_size(W)));
};

// What every width does the same way.
template <int W>
struct LanesCommon {
    static constexpr int kWidth = W;
    using F = typename Vectors<W>::F;
    using I = typename Vectors<W>::I;

    // From any address; reads W values.
    [[gnu::always_inline]] static F Load(const float* p) {
#if defined(__SSE2__)
        if constexpr (W == 4) return _mm_loadu_ps(p);
#endif
        F v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static I Load(const int32_t* p) {
        I v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    [[gnu::always_inline]] static void Store(int32_t* p, I v) { std::memcpy(p, &v, sizeof v); }
    [[gnu::always_inline]] static void Store(float* p, F v) {
#if defined(__SSE2__)
        if constexpr (W == 4) return _mm_storeu_ps(p, v);
#endif
        std::memcpy(p, &v, sizeof v);
    }
    // W (x, z) pairs side by side, as a row of glm::vec2 holds them, split into an x and a z
    // row; and back.
    struct XZ {
        F x, z;
    };
    [[gnu::always_inline]] static XZ LoadPairs(const float* p) {
        return Split(Load(p), Load(p + W), std::make_index_sequence<W>{});
    }
    [[gnu::always_inline]] static void StorePairs(float* p, F x, F z) {
        Store(p, Join(x, z, std::make_index_sequence<W>{}));
        Store(p + W, Join(x, z, Offset<W>(std::make_index_sequence<W>{})));
    }
    // W bytes as W ints, and each int's low byte back.
    [[gnu::always_inline]] static I LoadBytes(const uint8_t* p) {
#if defined(__SSE2__)
        if constexpr (W == 4) {  // widened in place rather than byte by byte
            int32_t word;
            std::memcpy(&word, p, sizeof word);
            const __m128i zero = _mm_setzero_si128();
            return reinterpret_cast<I>(_mm_unpacklo_epi16(
                _mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero));
        }
#endif
        typename Vectors<W>::Bytes v;
        std::memcpy(&v, p, sizeof v);
        return __builtin_convertvector(v, I);
    }
    // For ints 0 to 127.
    [[gnu::always_inline]] static void StoreBytes(uint8_t* p, I v) {
#if defined(__SSE2__)
        if constexpr (W == 4) {
            const __m128i halves = _mm_packs_epi32(reinterpret_cast<__m128i>(v), __m128i{});
            const int32_t word = _mm_cvtsi128_si32(_mm_packus_epi16(halves, halves));
            std::memcpy(p, &word, sizeof word);
            return;
        }
#endif
        const auto bytes = __builtin_convertvector(v, typename Vectors<W>::Bytes);
        std::memcpy(p, &bytes, sizeof bytes);
    }
    template <class T, class V = std::conditional_t<std::is_same_v<T, float>, F, I>>
    [[gnu::always_inline]] static V Splat(T t) {
#if defined(__SSE2__)
        // Said outright: built lane by lane, four floats sometimes become four inserts.
        if constexpr (W == 4 && std::is_same_v<T, float>) return _mm_set1_ps(t);
#endif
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
    // std::min(a, b) and std::max(a, b) lane by lane: b < a ? b : a and a < b ? b : a, with
    // NaN and the sign of zero as those give them.
    [[gnu::always_inline]] static F Min(F a, F b) {
#if defined(__SSE2__)
        if constexpr (W == 4) return _mm_min_ps(b, a);
#endif
        return Select(b < a, b, a);
    }
    [[gnu::always_inline]] static F Max(F a, F b) {
#if defined(__SSE2__)
        if constexpr (W == 4) return _mm_max_ps(b, a);
#endif
        return Select(a < b, b, a);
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

  private:
    // The pairs in a and b (each W floats) as an x and a z row.
    template <size_t... l>
    [[gnu::always_inline]] static XZ Split(F a, F b, std::index_sequence<l...>) {
        return {__builtin_shufflevector(a, b, (2 * l)...),
                __builtin_shufflevector(a, b, (2 * l + 1)...)};
    }
    // Places k... of the pairs made from x and z: place k holds x or z (by k's parity) of lane
    // k / 2.
    template <size_t... k>
    [[gnu::always_inline]] static F Join(F x, F z, std::index_sequence<k...>) {
        return __builtin_shufflevector(x, z, (k % 2 * W + k / 2)...);
    }
    template <size_t by, size_t... k>
    static constexpr std::index_sequence<(k + by)...> Offset(std::index_sequence<k...>) {
        return {};
    }
};

template <int W>
struct Lanes : LanesCommon<W> {};

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
// Eight wide runs only in functions built for AVX2, so it may use their instructions: a mask's
// bits and a choice by mask take one each (for masks of all ones or zero, the same result as
// the plain forms). Not forced inline, as the lambdas they are called from are built without AVX2;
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

// Calls f(width, i) for each block of a row of n: f(std::integral_constant<int, W>, i) for the
// whole blocks of W from i = 0, then f(std::integral_constant<int, 1>, i) for each one left.
// The same code at width 1 finishes the row, so every place rounds as every other does.
template <int W, class F>
[[gnu::always_inline]] inline void ForEachBlock(size_t n, F&& f) {
    size_t i = 0;
    for (; i + W <= n; i += W) f(std::integral_constant<int, W>{}, i);
    for (; i < n; ++i) f(std::integral_constant<int, 1>{}, i);
}

// Calls f(bit) for each set bit, lowest first.
template <class Word, class F>
[[gnu::always_inline]] inline void ForEachBit(Word bits, F&& f) {
    while (bits) {
        f(__builtin_ctzll(bits));
        bits &= bits - 1;
    }
}

// Calls f(k) for each k < n whose flag p[k] is 1 (flags are 0 or 1), lowest first, eight flags
// to a word: reads up to 7 bytes past n, whatever they hold.
template <class F>
[[gnu::always_inline]] inline void ForEachSetFlag(const uint8_t* p, size_t n, F&& f) {
    if constexpr (std::endian::native != std::endian::little) {
        for (size_t k = 0; k < n; ++k)
            if (p[k]) f(k);
    } else {
        for (size_t k0 = 0; k0 < n; k0 += 8) {
            uint64_t word;
            std::memcpy(&word, p + k0, sizeof word);
            if (n - k0 < 8) word &= (uint64_t{1} << 8 * (n - k0)) - 1;
            ForEachBit(word, [&](int bit) { f(k0 + bit / 8); });
        }
    }
}

}  // namespace sf::lanes
