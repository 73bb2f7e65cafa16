#pragma once
// Atan2 and its atan follow the C library's float atan2f and atanf, whose notice is:
//   Conversion to float by Ian Lance Taylor, Cygnus Support, ian@cygnus.com.
//   Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//   Developed at SunPro, a Sun Microsystems, Inc. business.
//   Permission to use, copy, modify, and distribute this
//   software is freely granted, provided that this notice
//   is preserved.
// Headings in the ground plane. Atan2 gives std::atan2's float to the bit on the C library this
// game is built against, whose atan2f is the classic one: for the ordinary case (both finite and
// not zero, neither more than 2^60 times the other, x not exactly 1) the same float operations
// in the same order, inline rather than through two calls, and std::atan2 itself for the rest.
// A walker that turns asks for two headings a frame. tests/platform/nav/heading_test.cpp holds
// it to std::atan2.
#include <bit>
#include <cmath>
#include <cstdint>

namespace sf::nav {

namespace heading {

constexpr float F(uint32_t bits) {
    return std::bit_cast<float>(bits);
}

// atan(t) for finite t >= 0 below 2^62: the argument brought near 0 by one of four angles whose
// arctangent is known (high and low parts), then an odd polynomial split in two.
[[gnu::always_inline]] inline float AtanOfNonNegative(float t) {
    const uint32_t it = std::bit_cast<uint32_t>(t);
    if (it >= 0x4c000000u) return F(0x3fc90fdau) + F(0x33a22168u);  // t >= 2^25
    static constexpr float kHi[] = {F(0x3eed6338u), F(0x3f490fdau), F(0x3f7b985eu),
                                    F(0x3fc90fdau)};
    static constexpr float kLo[] = {F(0x31ac3769u), F(0x33222168u), F(0x33140fb4u),
                                    F(0x33a22168u)};
    int id = -1;
    float x = t;
    if (it < 0x3ee00000u) {              // t < 0.4375
        if (it < 0x31000000u) return t;  // t < 2^-29
    } else if (it < 0x3f300000u) {       // below 11/16
        id = 0;
        x = (t + t - 1.0f) / (t + 2.0f);
    } else if (it < 0x3f980000u) {  // below 19/16
        id = 1;
        x = (t - 1.0f) / (t + 1.0f);
    } else if (it < 0x401c0000u) {  // below 2.4375
        id = 2;
        x = (t - 1.5f) / (t * 1.5f + 1.0f);
    } else {
        id = 3;
        x = -1.0f / t;
    }
    const float z = x * x, w = z * z;
    const float s1 =
        z * (F(0x3eaaaaabu) +
             w * (F(0x3e124925u) +
                  w * (F(0x3dba2e6eu) +
                       w * (F(0x3d886b35u) + w * (F(0x3d4bda59u) + w * F(0x3c8569d7u))))));
    const float s2 =
        w * (F(0xbe4ccccdu) +
             w * (F(0xbde38e38u) +
                  w * (F(0xbd9d8795u) + w * (F(0xbd6ef16bu) + w * F(0xbd15a221u)))));
    if (id < 0) return x - x * (s1 + s2);
    return kHi[id] - ((x * (s1 + s2) - kLo[id]) - x);
}

}  // namespace heading

[[gnu::always_inline]] inline float Atan2(float y, float x) {
    const uint32_t hx = std::bit_cast<uint32_t>(x), hy = std::bit_cast<uint32_t>(y);
    const int32_t ix = static_cast<int32_t>(hx & 0x7fffffffu);
    const int32_t iy = static_cast<int32_t>(hy & 0x7fffffffu);
    const int32_t k = (iy - ix) >> 23;
    if (ix == 0 || iy == 0 || ix >= 0x7f800000 || iy >= 0x7f800000 || hx == 0x3f800000u ||
        k > 60 || k < -60)
        return std::atan2(y, x);
    const float z = heading::AtanOfNonNegative(std::fabs(y / x));
    constexpr float kPi = heading::F(0x40490fdbu), kPiLo = heading::F(0xb3bbbd2eu);
    switch ((hy >> 31) | (hx >> 30 & 2)) {  // 2 × x's sign + y's
        case 0: return z;
        case 1: return -z;
        case 2: return kPi - (z - kPiLo);
        default: return (z - kPiLo) - kPi;
    }
}

}  // namespace sf::nav
