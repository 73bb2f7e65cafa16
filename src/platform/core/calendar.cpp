#include "platform/core/calendar.h"

#include <ctime>

namespace sf {

int Calendar::DayOfMonth() {
    if (fakeDay_ > 0) return fakeDay_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_mday;
}

}  // namespace sf
