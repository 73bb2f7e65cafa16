/*
 * Turns downloaded text into promotion data and web addresses into cache file names, keeping no
 * state between calls. Parse collects the app entries and passes the inner markup of the first
 * chance node to ParseChance. LooksLikeErrorPage and WWWHasError let callers reject an answer
 * before it is parsed.
 */
#include "services/more_apps_list.h"

#include <charconv>
#include <pugixml.hpp>
#include <sstream>

namespace sf {
namespace {

constexpr size_t kMaxFileName = 128;

std::string Trim(const std::string& s) {
    const char* blanks = " \t\r\n";
    const size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos) return "";
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

std::string InnerMarkup(const pugi::xml_node& node) {
    std::ostringstream out;
    // Raw format adds no indentation or line breaks. A nested element stays in the markup as tags,
    // which ParseChance then reads as 0.
    for (pugi::xml_node child : node.children()) child.print(out, "", pugi::format_raw);
    return out.str();
}

// The text of a child as the list means it: an element's text, or a bare text node's value.
std::string NodeText(const pugi::xml_node& n) {
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) return Trim(n.value());
    return Trim(n.text().get());
}

}  // namespace

bool MoreAppsList::Parse(const std::string& text, MoreAppsList& out, std::string& why) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        why = std::string(parsed.description()) + " at offset " + std::to_string(parsed.offset);
        return false;
    }
    // Reset only after a successful parse, so on failure the caller's list is untouched.
    out = {};
    for (const pugi::xpath_node& n : doc.select_nodes("//catalog/app")) {
        const pugi::xml_node app = n.node();
        // Children count by position, not by element name: first is the store link, last the icon.
        // A single child fills both, and an empty app gives two empty strings.
        out.apps.push_back({NodeText(app.first_child()), NodeText(app.last_child())});
    }
    if (const pugi::xpath_node chance = doc.select_node("//catalog/chance")) {
        out.hasChance = true;
        out.chanceMarkup = InnerMarkup(chance.node());
        out.chance = ParseChance(out.chanceMarkup);
    }
    return true;
}

double ParseChance(const std::string& text) {
    const std::string t = Trim(text);
    double v = 0.0;
    const char* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, v, std::chars_format::general);
    // The whole trimmed text must be used up: "0.25" gives 0.25, while "0,25" stops at the comma
    // and "25%" at the sign, so both give 0. The value is not limited to the range 0 to 1.
    if (ec != std::errc() || ptr != end || t.empty()) return 0.0;
    return v;
}

bool LooksLikeErrorPage(const std::string& text) {
    // A plain substring search: the word anywhere in the text counts, even inside a link.
    return text.find("Error") != std::string::npos || text.find("error") != std::string::npos ||
           text.find("<body>") != std::string::npos;
}

bool WWWHasError(const std::string& errorString) {
    return !errorString.empty() && errorString != " ";
}

std::string CacheFileName(const std::string& url, std::string& why) {
    std::string path = url;
    if (const size_t scheme = path.find("://"); scheme != std::string::npos) {
        const size_t slash = path.find('/', scheme + 3);
        // Dropping the host first keeps it from being taken as a file name when no path follows. A
        // path of /icons/a.png?v=2 ends up as a.png.
        path = slash == std::string::npos ? "" : path.substr(slash);
    }
    path = path.substr(0, path.find_first_of("?#"));
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    why.clear();
    if (name.empty())
        why = "the address names no file";
    else if (name[0] == '.')
        why = "a dot name";
    else if (name.size() > kMaxFileName)
        why = "a name of more than " + std::to_string(kMaxFileName) + " characters";
    else if (name.rfind("prefs.sqlite3", 0) == 0 || name == "Services.json")
        why = "the name of one of the game's own files";
    // Keeps the first reason found. The unsigned type matters: as negative chars, bytes above 0x7f
    // would pass for control characters and refuse UTF-8 names.
    for (unsigned char c : name)
        if (why.empty() && (c < ' ' || c == 0x7f || c == '\\' || c == ':'))
            why = "a separator or control character in the name";
    return why.empty() ? name : "";
}

}  // namespace sf
