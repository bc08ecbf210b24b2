#pragma once
// The host settings the module reads, with the kind of value each holds,
// so that `set KEY=VALUE` (and --set, --settings) stores a value of the
// kind the module reads and refuses a value of another kind
// ("Advanced/Max Number of Threads=abc"). Keys the module does not read
// take any value.

#include <string>
#include <variant>

enum class SettingKind {
    WholeNumber,  // read as an int
    Number,       // read as a double
    Switch,       // read as a bool
    Text,         // read as a string
    Unknown,      // not read by the module: any value
};

SettingKind settingKind(const std::string& key);

// "a whole number", "a number", "a switch (true or false)", "a text".
std::string settingKindText(SettingKind kind);

// A setting's value as it is stored.
using SettingValue = std::variant<int, double, bool, std::string>;

// Reads `text` for the key: a known key's value of its kind (a whole number,
// or true or false for a whole number that serves as a flag, and a number in
// the decimal syntax of the scan files; a switch true/false/yes/no/on/off/
// 1/0; any text), refused otherwise with
// "KEY: 'TEXT' is not a whole number"; a key the module does not read takes
// the first of a whole number, a number, true or false that reads the
// text, else the text.
bool readSettingValue(const std::string& key, const std::string& text, SettingValue& value,
                      std::string& reason);
