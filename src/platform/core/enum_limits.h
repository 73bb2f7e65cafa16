#pragma once
// The values an enum field of a template may take, first to last. An enum without limits
// takes any value its underlying type holds; give it limits next to its definition with
// SF_ENUM_LIMITS(Type, First, Last) in namespace sf.
#include <cstdint>

namespace sf {

template <class T>
struct EnumLimits {
    static constexpr bool known = false;
};

#define SF_ENUM_LIMITS(T, first, last)                                 \
    template <>                                                        \
    struct EnumLimits<T> {                                             \
        static constexpr bool known = true;                            \
        static constexpr int64_t min = static_cast<int64_t>(T::first); \
        static constexpr int64_t max = static_cast<int64_t>(T::last);  \
    }

}  // namespace sf
