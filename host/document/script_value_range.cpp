/*
 * Tests a number against optional bounds and words the refusal from those same bounds. Numbers are
 * written through scriptValueText, so a bound reads as a script value does.
 */
#include "host/document/script_value_range.h"

#include <algorithm>

#include "host/document/script_catalog.h"

bool ScriptValueRange::contains(double value) const {
    // The lower bound is tested as a negated comparison so that NaN fails it; an unbounded range
    // accepts NaN.
    if (hasMin && (minExcluded ? !(value > min) : !(value >= min))) return false;
    return !hasMax || value <= max;
}

std::string ScriptValueRange::text() const {
    // An excluded minimum can't be told as "0 to 5": it becomes "greater than 0 and at most 5". No
    // bounds give an empty text.
    if (hasMin && hasMax && !minExcluded)
        return scriptValueText(min) + " to " + scriptValueText(max);
    std::string text;
    if (hasMin) text = (minExcluded ? "greater than " : "at least ") + scriptValueText(min);
    if (hasMin && hasMax) text += " and ";
    if (hasMax) text += "at most " + scriptValueText(max);
    return text;
}

std::string outOfRangeText(const std::string& value, const ScriptValueRange& range) {
    return "'" + value + "' is out of its range (" + range.text() + ")";
}

long long characterCount(const std::u16string& text) {
    // The second half of a surrogate pair does not count.
    return std::count_if(text.begin(), text.end(),
                         [](char16_t u) { return u < 0xDC00 || u > 0xDFFF; });
}

std::string outOfLengthText(const std::string& value, long long characters,
                            const ScriptValueRange& length) {
    return "'" + value + "' has " + std::to_string(characters) +
           (characters == 1 ? " character" : " characters") + " (it takes " + length.text() + ")";
}
