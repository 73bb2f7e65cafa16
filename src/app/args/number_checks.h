#pragma once
// Checks for numbers on the command line, run on the text before it is converted: a whole
// number must be written as one (no sign where none is allowed, no fraction, nothing an
// integer cannot hold) and a real number must be finite. Refusals name readable limits.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>

namespace sf {

// A whole number from `lo` to `hi`.
CLI::Validator WholeNumber(int64_t lo, int64_t hi);
// A whole number of 0 or more that 64 bits hold (a seed).
CLI::Validator UnsignedNumber64();
// A finite number from `lo` to `hi`.
CLI::Validator FiniteNumber(double lo, double hi);
// A finite number above 0 and at most `hi`.
CLI::Validator PositiveNumber(double hi);

// The most game seconds a headless run or battle may be given (a day).
inline constexpr double kMaxGameSeconds = 24 * 3600;

// `value` as the shortest text that reads back the same ("3600", "0.5", "1e+06").
std::string ReadableNumber(double value);

}  // namespace sf
