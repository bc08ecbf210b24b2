/*
 * Turns text into numbers and back through std::from_chars and std::to_chars, so results do not
 * depend on the locale. Parsing succeeds only when the whole text is consumed. The format
 * functions write no terminating zero and return the end of what they wrote, from which numberText
 * builds its string.
 */
#include "host/io/scan_text.h"

#include <charconv>
#include <cmath>

namespace {

// from_chars takes no leading plus, so one is dropped here; "+-5" and "++5" keep theirs and are
// refused.
std::string_view withoutPlus(std::string_view text) {
    if (text.size() > 1 && text[0] == '+' && text[1] != '-' && text[1] != '+') {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

const char* numberProblem(std::string_view text, double& value) {
    text = withoutPlus(text);
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // Leftover text is tested before the range, so "1e400x" is not a number while "1e400" is out
    // of range.
    if (text.empty() || stop != end) return "not a number";
    // Out-of-range magnitudes are refused rather than saturated or flushed
    // to zero.
    if (ec == std::errc::result_out_of_range) return "out of the range of a double";
    return ec == std::errc() ? nullptr : "not a number";
}

bool parseNumber(std::string_view text, double& value) {
    return numberProblem(text, value) == nullptr;
}

bool fitsFloat(double value) {
    return !std::isfinite(value) || std::isfinite(static_cast<float>(value));
}

bool parseWhole(std::string_view text, std::uint64_t& value) {
    if (text.empty() || text[0] < '0' || text[0] > '9') return false;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // Overflow fails too: 18446744073709551616 is one past the largest value.
    return ec == std::errc() && stop == end;
}

char* formatNumber(char* out, double value) {
    return std::to_chars(out, out + 32, value).ptr;
}

char* formatNumber(char* out, float value) {
    return std::to_chars(out, out + 32, value).ptr;
}

char* formatWhole(char* out, std::uint64_t value) {
    return std::to_chars(out, out + 20, value).ptr;
}

std::string quoted(std::string_view text) {
    constexpr std::size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    // Bytes of a binary file would garble the message.
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    }
    if (text.size() > kShown) shown += "...";
    return "'" + shown + "'";
}

std::string numberText(double value) {
    char text[32];
    return std::string(text, formatNumber(text, value));
}
