#pragma once
// The pieces of the cross-promotion button that need no scene: the downloaded list, the cache
// names of downloaded files, and the transfer error test.
#include <string>
#include <vector>

namespace sf {

// One promoted game of the list: its store link and its icon's address.
struct MoreAppsEntry {
    std::string storeLink;
    std::string imageLink;
};

struct MoreAppsList {
    std::vector<MoreAppsEntry> apps;  // the "//catalog/app" nodes, in document order
    bool hasChance = false;           // a "//catalog/chance" node exists
    std::string chanceMarkup;         // the first one's inner markup, as written
    double chance = 0.0;              // ... read as a number; 0 when it is not one

    // False with `why` set when the text is not well-formed XML.
    static bool Parse(const std::string& text, MoreAppsList& out, std::string& why);
};

// The text reads as a number in "." notation (surrounding blanks allowed), else 0.
double ParseChance(const std::string& text);

// A server answer that looks like an error page rather than a list.
bool LooksLikeErrorPage(const std::string& text);

// The transfer's error text is present: not empty and not a single blank.
bool WWWHasError(const std::string& errorString);

// The cache name of a web address: the last segment of its path, without query or fragment.
// Empty, with `why` set, when that name could leave the data folder or clobber one of the
// game's own files there: no name, "." or ".." or any name starting with a dot, a separator or
// control character, more than 128 characters, the preference store, the settings file.
std::string CacheFileName(const std::string& url, std::string& why);

}  // namespace sf
