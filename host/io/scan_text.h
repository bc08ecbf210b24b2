#pragma once
// Numbers in text: the one decimal syntax that scan files and scripts share
// (std::from_chars, locale-free, also accepting a leading '+'; no hexadecimal,
// no blanks, no magnitude beyond a double's range), printing the shortest
// text that reads back as the same value, and quoting file text in error
// messages.

#include <cstdint>
#include <string>
#include <string_view>

// The whole of `text` as a decimal number ("1", "-2.5", "3e-4", "nan", "inf").
bool parseNumber(std::string_view text, double& value);
// The same, answering why `text` is refused: null when it is a number, else
// "not a number" or "out of the range of a double" (1e400, 1e-400).
const char* numberProblem(std::string_view text, double& value);
// Whether a float holds `value` without overflowing to infinity (NaN and the
// infinities fit; a finite double beyond the float range does not).
bool fitsFloat(double value);
// The whole of `text` as a non-negative whole number without sign or point.
bool parseWhole(std::string_view text, std::uint64_t& value);

// Writes the shortest text of `value` that parses back to the same value;
// returns the end. `out` needs room for 32 characters.
char* formatNumber(char* out, double value);
char* formatNumber(char* out, float value);
// An unsigned whole number; `out` needs room for 20 characters.
char* formatWhole(char* out, std::uint64_t value);

// `text` in single quotes, cut after 40 characters, with every byte that is
// not printable ASCII shown as '?'.
std::string quoted(std::string_view text);
// A value for a message: "nan", "inf", "-inf" or the shortest text.
std::string numberText(double value);
