#pragma once
// Today's date on the local clock, for rules such as "at most once a day", and the wall-clock
// time in seconds. Tests set a fake day or time instead of waiting for them.
#include <cstdint>

namespace sf {

class Calendar {
  public:
    static int DayOfMonth();  // 1 to 31
    static void SetFakeDay(int day) { fakeDay_ = day; }
    static int64_t UnixSeconds();
    static void SetFakeUnixSeconds(int64_t t) { fakeTime_ = t; }
    static void ClearFake() {
        fakeDay_ = 0;
        fakeTime_ = -1;
    }

  private:
    static inline int fakeDay_ = 0;
    static inline int64_t fakeTime_ = -1;
};

}  // namespace sf
