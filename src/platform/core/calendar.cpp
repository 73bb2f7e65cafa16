/*
 * Reads the system clock unless a fake is set; the fake day and fake time are independent, so
 * setting one leaves the other real.
 */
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

int64_t Calendar::UnixSeconds() {
    if (fakeTime_ >= 0) return fakeTime_;
    return static_cast<int64_t>(std::time(nullptr));
}

}  // namespace sf
