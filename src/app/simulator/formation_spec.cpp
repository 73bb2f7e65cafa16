/*
 * Cuts the text at commas from left to right and turns items into placements, stopping at the
 * first one it cannot use. An item is split at '@' and the next ':', its kind must be trainable,
 * and both cells go through the strict index parser. On failure the placements already read are
 * dropped.
 */
#include "app/simulator/formation_spec.h"
#include "model/unit_kinds.h"

#include <charconv>

namespace sf {
namespace {

bool ParseIndex(std::string_view s, int& out) {
    // Four characters at most keep the value at 9999 or below. from_chars accepts a minus sign, so
    // the sign is tested afterwards.
    if (s.empty() || s.size() > 4) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

}  // namespace

std::optional<std::vector<Placement>> ParseFormationSpec(const std::string& spec,
                                                         std::string& error) {
    std::vector<Placement> out;
    if (spec.empty()) {
        error = "the formation is empty";
        return std::nullopt;
    }
    size_t start = 0;
    // With <=, a trailing comma leaves one empty item, which is refused instead of ignored.
    while (start <= spec.size()) {
        const size_t comma = spec.find(',', start);
        const std::string item =
            spec.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        const size_t at = item.find('@');
        // In "Archer@3:1", at is 6 and colon is 8, giving column "3" and row "1".
        const size_t colon = item.find(':', at == std::string::npos ? 0 : at);
        if (at == std::string::npos || colon == std::string::npos) {
            error = "'" + item + "' is not Kind@col:row";
            return std::nullopt;
        }
        Placement p{};
        p.kindName = item.substr(0, at);
        if (!UnitTypeFromName(p.kindName, p.kind) || !FindUnitKind(p.kind)->trainable()) {
            error = "'" + p.kindName + "' is not a unit kind one can place";
            return std::nullopt;
        }
        if (!ParseIndex(std::string_view(item).substr(at + 1, colon - at - 1), p.col) ||
            !ParseIndex(std::string_view(item).substr(colon + 1), p.row)) {
            error = "'" + item + "' has no valid col:row (whole numbers from 0)";
            return std::nullopt;
        }
        out.push_back(p);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace sf
