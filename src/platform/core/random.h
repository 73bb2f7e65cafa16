#pragma once
// The game's one source of random numbers. A run seeded with the same value draws the same
// sequence on every build: the engine is std::mt19937_64 (fully specified by the standard)
// and every mapping from its bits to a range is our own, never the library's distributions.
#include <glm/glm.hpp>

#include <cstdint>

namespace sf {

class Random {
  public:
    // Restarts the sequence. Until this is called the source is seeded from the clock.
    static void InitState(uint64_t seed);
    // The seed of the current sequence, so a run can be replayed.
    static uint64_t seed();

    // Uniform over [minInclusive, maxExclusive). An empty range returns min without drawing.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform over [minInclusive, maxInclusive], both ends possible. Reversed bounds give a
    // value between them, as if they were given in order.
    static float Range(float minInclusive, float maxInclusive);
    // Uniform over [0, 1], both ends possible (steps of 2^-24).
    static float value();

    static glm::vec3 insideUnitSphere();
    static glm::vec2 insideUnitCircle();
    static glm::vec3 onUnitSphere();

    // A fresh seed from the clocks; calls in quick succession still differ.
    static uint64_t SeedFromClock();
};

}  // namespace sf
