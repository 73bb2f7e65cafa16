/*
 * Holds the fixed list of key names and converts between a name and its position in that list. The
 * list and its hash index are each built on first use and then stay unchanged, which lets the
 * input code use the positions as indexes into its per-key arrays.
 */
#include "platform/input/key_names.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sf {
namespace {

// The order decides the indexes: letters take 0 to 25, digits 26 to 35, "[0]" to "[9]" 36 to 45,
// "f1" to "f15" 46 to 60, and "space" is 61. Entries must be lower case, since KeyIndex lowers the
// name asked for and not the table, and unique, since a later duplicate would take over the index.
std::vector<std::string> BuildNames() {
    std::vector<std::string> n;
    for (char c = 'a'; c <= 'z'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.emplace_back(1, c);
    for (char c = '0'; c <= '9'; ++c) n.push_back(std::string("[") + c + "]");
    for (int i = 1; i <= 15; ++i) n.push_back("f" + std::to_string(i));
    for (const char* s : {"space",       "return",      "escape",     "backspace",
                          "tab",         "delete",      "insert",     "home",
                          "end",         "page up",     "page down",  "up",
                          "down",        "left",        "right",      "left shift",
                          "right shift", "left ctrl",   "right ctrl", "left alt",
                          "right alt",   "left cmd",    "right cmd",  "caps lock",
                          "numlock",     "scroll lock", "pause",      "print screen",
                          "menu",        "enter",       "[+]",        "[-]",
                          "[*]",         "[/]",         "[.]",        "[=]",
                          "-",           "=",           "[",          "]",
                          ";",           "'",           ",",          ".",
                          "/",           "\\",          "`"})
        n.emplace_back(s);
    return n;
}

const std::vector<std::string>& Names() {
    static const std::vector<std::string> names = BuildNames();
    return names;
}

// Hashed: the camera asks for a dozen keys by name every frame. The views point into Names(),
// which lives as long as the process.
const std::unordered_map<std::string_view, int>& Index() {
    static const auto index = [] {
        std::unordered_map<std::string_view, int> m;
        for (size_t i = 0; i < Names().size(); ++i) m[Names()[i]] = static_cast<int>(i);
        return m;
    }();
    return index;
}

}  // namespace

int KeyIndex(std::string_view name) {
    const auto& index = Index();
    if (auto it = index.find(name); it != index.end()) return it->second;
    // Without a capital letter, lowering would change nothing, so the miss is final and no string
    // is built.
    if (std::none_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; }))
        return kNoKey;
    // "Left Shift" misses the first lookup, becomes "left shift" here and is found at 76.
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    auto it = index.find(lower);
    return it == index.end() ? kNoKey : it->second;
}

int KeyCount() {
    return static_cast<int>(Names().size());
}

// An index outside the table, kNoKey included, gives an empty view.
std::string_view KeyName(int index) {
    return index >= 0 && index < KeyCount() ? std::string_view(Names()[index]) : std::string_view();
}

}  // namespace sf
