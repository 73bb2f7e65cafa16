#pragma once
#include <cstdint>

namespace sf {
// The stress mode: N units a side for 60 game seconds; prints speed and peak memory.
int RunStress(int unitsPerSide, uint64_t seed);
}  // namespace sf
