/*
 * Builds CLI11 validators that look at an argument's text before it becomes a number. Each one
 * parses the text strictly through one of two local helpers, compares the value with its bounds,
 * and returns an empty string to accept or a message to refuse. The text is left unchanged, so the
 * option's own conversion still runs on what the user typed.
 */
#include "app/args/number_checks.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace sf {
namespace {

bool ParseWhole(const std::string& text, bool allowSign, __int128& out) {
    size_t i = 0;
    bool negative = false;
    if (allowSign && i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    // Refuses an empty text or a bare sign. At most 25 digits, leading zeros included, keep the
    // value below 10^25, far inside 128 bits, so the loop cannot overflow.
    if (i == text.size() || text.size() - i > 25) return false;
    __int128 v = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    out = negative ? -v : v;
    return true;
}

bool ParseFinite(const std::string& text, double& out) {
    const char* end = text.data() + text.size();
    // from_chars stops at the first character it cannot use, so "1.5x" gives 1.5 with ptr short of
    // end and is refused. It also reads "inf" and "nan", which isfinite turns away.
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

}  // namespace

std::string ReadableNumber(double value) {
    return fmt::format("{}", value);
}

CLI::Validator WholeNumber(int64_t lo, int64_t hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            __int128 v = 0;
            if (!ParseWhole(text, true, v) || v < lo || v > hi)
                return fmt::format("'{}' is not a whole number from {} to {}", text, lo, hi);
            return {};
        },
        fmt::format("INT in {}..{}", lo, hi));
}

CLI::Validator UnsignedNumber64() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            __int128 v = 0;
            // The parse is wider than 64 bits, so 18446744073709551616, one past the limit, is
            // seen as too large instead of wrapping to 0.
            if (!ParseWhole(text, false, v) || v > static_cast<__int128>(UINT64_MAX))
                return fmt::format("'{}' is not a whole number from 0 to {}", text, UINT64_MAX);
            return {};
        },
        "UINT64");
}

CLI::Validator FiniteNumber(double lo, double hi) {
    return CLI::Validator(
        [lo, hi](std::string& text) -> std::string {
            double v = 0;
            if (!ParseFinite(text, v) || v < lo || v > hi)
                return fmt::format("'{}' is not a number from {} to {}", text, ReadableNumber(lo),
                                   ReadableNumber(hi));
            return {};
        },
        fmt::format("NUMBER in {}..{}", ReadableNumber(lo), ReadableNumber(hi)));
}

CLI::Validator PositiveNumber(double hi) {
    return CLI::Validator(
        [hi](std::string& text) -> std::string {
            double v = 0;
            if (!ParseFinite(text, v) || !(v > 0.0) || v > hi)
                return fmt::format("'{}' is not a number above 0 and at most {}", text,
                                   ReadableNumber(hi));
            return {};
        },
        fmt::format("NUMBER in (0, {}]", ReadableNumber(hi)));
}

}  // namespace sf
