#pragma once
// The host settings the module or the program reads (the stand-in host's
// dialog persistence among them), with the kind of value each holds, so
// that `set KEY=VALUE` (and --set, --settings) stores a value of the kind
// they read and refuses a value of another kind
// ("Advanced/Max Number of Threads=abc"). A key that nothing reads is
// refused by `set` and --set and warned of in a settings file (which may
// hold keys for other programs), named with the nearest key known.

#include <string>
#include <variant>

enum class SettingKind {
    WholeNumber,  // read as an int
    Number,       // read as a double
    Switch,       // read as a bool
    Text,         // read as a string
    Unknown,      // read by neither: any value
};

SettingKind settingKind(const std::string& key);

// "" for a key the module or the program reads; else
// "'KEY' is no setting the module or the program reads (the nearest is
// 'KNOWN')", the known key of the fewest edits (case aside).
std::string unknownSettingText(const std::string& key);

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
