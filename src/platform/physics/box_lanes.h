#pragma once
// A box in the compiler's vector types, for the trigger step: each corner's x, y and z in the
// first three of four float lanes (the fourth is spare and means nothing). Every lane rounds as
// the same operation on one float does, so what is worked out here has the bits glm's
// arithmetic gives, a component at a time.
#include <glm/glm.hpp>

#ifdef __SSE__
#include <xmmintrin.h>
#endif

#include "platform/physics/shapes.h"

namespace sf {

struct BoxLanes {
    using F = float __attribute__((vector_size(16)));
    using I = int __attribute__((vector_size(16)));  // masks: all ones (true) or zero

    F low, high;

    static F Splat(float v) { return F{v, v, v, v}; }
    template <int i>
    static F Lane(F v) {
        return __builtin_shufflevector(v, v, i, i, i, i);
    }
    static F Of(const glm::vec3& v) { return F{v.x, v.y, v.z, 0.0f}; }
    static BoxLanes Of(const Aabb& b) { return {Of(b.min), Of(b.max)}; }
    Aabb box() const { return {{low[0], low[1], low[2]}, {high[0], high[1], high[2]}}; }
    // Bit i set where lane i of the mask is.
    static unsigned Bits(I m) {
#ifdef __SSE__
        return static_cast<unsigned>(_mm_movemask_ps(reinterpret_cast<__m128>(m)));
#else
        return (m[0] & 1u) | (m[1] & 2u) | (m[2] & 4u) | (m[3] & 8u);
#endif
    }
    // Aabb::Overlaps, without its early outs (touching counts).
    bool Meets(const BoxLanes& o) const {
        return (Bits((low <= o.high) & (o.low <= high)) & 7u) == 7u;
    }
};

}  // namespace sf
