#pragma once
// The numbers a script parameter or a dialog control takes, and how a value
// outside them is told: script parameters and dialog values say it alike.

#include <string>

// The numbers a parameter takes: a lower bound (included, or excluded for
// "greater than"), an upper bound (included), either, both or none.
struct ScriptValueRange {
    bool hasMin = false;
    bool minExcluded = false;
    double min = 0.0;
    bool hasMax = false;
    double max = 0.0;

    bool bounded() const { return hasMin || hasMax; }
    bool contains(double value) const;
    // "0 to 100", "greater than 0", "at least 1", "at most 5".
    std::string text() const;
};

// Why a value (as written) is refused by its range: "'150' is out of its
// range (0 to 100)". Script parameters and dialog values say it alike.
std::string outOfRangeText(const std::string& value, const ScriptValueRange& range);
// The number of characters of a text (a surrogate pair is one).
long long characterCount(const std::u16string& text);
// Why a text (as written) is refused by its length range: "'' has 0
// characters (it takes 1 to 500)".
std::string outOfLengthText(const std::string& value, long long characters,
                            const ScriptValueRange& length);
