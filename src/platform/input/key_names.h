#pragma once
// The names keys go by, as game code and input sources spell them: "a", "7", "space",
// "escape", "return", "left shift", "up", "f1", "[3]" (keypad), "-" ... Lookup ignores case.
#include <string_view>

namespace sf {

constexpr int kNoKey = -1;

// The key's index in the table, or kNoKey.
int KeyIndex(std::string_view name);
int KeyCount();
std::string_view KeyName(int index);

}  // namespace sf
