#pragma once
// Whether two values hold the same bits: what a kept result is checked against, where == would
// take 0 and -0 (or two NaNs) the wrong way.
#include <cstring>

namespace sf {

template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace sf
