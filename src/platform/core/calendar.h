#pragma once
// Today's date on the local clock, for rules such as "at most once a day". Tests set a fake
// day instead of waiting for midnight.
namespace sf {

class Calendar {
  public:
    static int DayOfMonth();  // 1 to 31
    static void SetFakeDay(int day) { fakeDay_ = day; }
    static void ClearFake() { fakeDay_ = 0; }

  private:
    static inline int fakeDay_ = 0;
};

}  // namespace sf
