#pragma once
// Small ground-plane helpers shared by the crowd's step and its neighbour pass.
#include <glm/glm.hpp>

#include <bit>
#include <cmath>
#include <cstdint>

namespace sf::crowd {

constexpr float kStandingGive = 0.2f;  // a standing agent yields this much of a walker's push
constexpr float kHorizon = 1.0f;       // seconds ahead that collisions are dodged

inline float Length(glm::vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
inline float Dot(glm::vec2 a, glm::vec2 b) {
    return a.x * b.x + a.y * b.y;
}
inline glm::vec2 RightOf(glm::vec2 v) {
    return {v.y, -v.x};
}  // +Z forward has +X on its right

// a when c holds, else b, by moving bits: nothing is rounded and there is no branch.
inline glm::vec2 Pick(bool c, glm::vec2 a, glm::vec2 b) {
    const uint32_t m = 0u - static_cast<uint32_t>(c);
    const auto pick = [m](float x, float y) {
        return std::bit_cast<float>((std::bit_cast<uint32_t>(x) & m) |
                                    (std::bit_cast<uint32_t>(y) & ~m));
    };
    return {pick(a.x, b.x), pick(a.y, b.y)};
}

// Whether a walker is over its speed is often a coin toss (it walks at just that speed), so
// both outcomes are worked out and one is kept, rather than a branch guessed wrong.
[[gnu::always_inline]] inline glm::vec2 LimitLength(glm::vec2 v, float max) {
    const float l2 = Dot(v, v);
    const glm::vec2 scaled = v * (max / std::sqrt(l2));
    return Pick(l2 <= max * max, v, Pick(max > 0.0f, scaled, glm::vec2(0.0f)));
}
// The same for L::kWidth vectors at a time.
template <class L>
[[gnu::always_inline]] inline typename L::XZ LimitLength(typename L::XZ v, typename L::F max) {
    const typename L::F l2 = v.x * v.x + v.z * v.z, k = max / L::Sqrt(l2), zero = L::Splat(0.0f);
    const typename L::I within = l2 <= max * max, some = max > 0.0f;
    return {L::Select(within, v.x, L::Select(some, v.x * k, zero)),
            L::Select(within, v.z, L::Select(some, v.z * k, zero))};
}

}  // namespace sf::crowd
