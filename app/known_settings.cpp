/*
 * Checks setting keys and values against one table that pairs each known key with the kind of
 * value it holds. Every question about a key goes through an exact look-up there; a key not found
 * is Unknown, which the value reader accepts as anything and the message builder answers with the
 * nearest known key. The two are independent: reading a value does not refuse an unknown key, so a
 * caller that wants it refused must ask for the message as well.
 */
#include "app/known_settings.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "host/document/script_catalog.h"

namespace {

// Searched from the top, so the first of two equal keys would win. The first entry also starts the
// search for the nearest key, so the table must not be empty.
const std::pair<const char*, SettingKind> kSettings[] = {
    {"Advanced/Max Number of Threads", SettingKind::WholeNumber},
    {"Advanced/Envel Byte Per Point", SettingKind::WholeNumber},
    {"Advanced/LDH Flag", SettingKind::WholeNumber},
    {"Advanced/Global Reg Converge Iters", SettingKind::WholeNumber},
    {"Advanced/Merge Smooth Type", SettingKind::WholeNumber},
    {"Advanced/Envel Max Num Edges", SettingKind::WholeNumber},
    {"Advanced/Decimate Quadric Threshhold", SettingKind::WholeNumber},
    {"Advanced/Select Outliers Sensitivity", SettingKind::Number},
    {"Advanced/Filter By Angle/Angle", SettingKind::Number},
    {"Advanced/Filter By Angle/Ratio", SettingKind::Number},
    {"Advanced/Filter By Angle/Edge Length to BBox Ratio", SettingKind::Number},
    {"Advanced/Filter By Angle/Avoid Holes", SettingKind::WholeNumber},
    {"Advanced/Filter By Distance/Min Value", SettingKind::Number},
    {"Advanced/Filter By Distance/Max Value", SettingKind::Number},
    {"General/History Mode", SettingKind::WholeNumber},
    {"General/Selection Mask Size", SettingKind::WholeNumber},
    {"Model/Triangle Vertex Size", SettingKind::WholeNumber},
    {"Graphics/Enable CUDA", SettingKind::WholeNumber},
    {"Graphics/Max Static Tris", SettingKind::WholeNumber},
    {"Memory/MemLimit", SettingKind::Number},
    {"Memory/UseErrorService", SettingKind::Switch},
    {"Accessories/Disable Lighting", SettingKind::Switch},
    {"Directories/Temp Directory", SettingKind::Text},
    {"Directories/Logs Directory", SettingKind::Text},
    {"Directories/Save Directory", SettingKind::Text},
    // The Merge Scans dialog's remembered values, which the host's dialog
    // persistence reads when the dialog opens (`dialog "Merge Scans"`).
    {"Merge Scans/Global Registration", SettingKind::Switch},
    {"Merge Scans/Max Deviation", SettingKind::Number},
    {"Merge Scans/Max Iterations", SettingKind::WholeNumber},
    {"Merge Scans/Global Noise Reduction", SettingKind::WholeNumber},
    {"Merge Scans/Local Noise Reduction", SettingKind::WholeNumber},
    {"Merge Scans/Keep Original Data", SettingKind::WholeNumber},
    {"Merge Scans/Delete Small Components", SettingKind::WholeNumber},
    {"Merge Scans/Spacing Enabled", SettingKind::Switch},
    {"Merge Scans/Spacing", SettingKind::Number},
    {"Merge Scans/Target Enabled", SettingKind::Switch},
    {"Merge Scans/Target", SettingKind::WholeNumber},
    {"Merge Scans/Ratio", SettingKind::WholeNumber},
    {"Merge Scans/Remove Overlap", SettingKind::Switch},
    {"Merge Scans/Overlap Distance", SettingKind::Number},
};

// How far a key given lies from a known one: the cost of the edits that
// make the known key of it, letters compared without their case. A key
// given is most often a known one shortened or misspelt, so a character
// the given key lacks costs 1, a character changed 2 and one it has too
// many 3 ("Advanced/Max Threads" is nearest "Advanced/Max Number of
// Threads").
size_t editCost(const std::string& given, const std::string& known) {
    // One row of the edit table is kept: row[j] is the cost of making the first j characters of
    // the known key from the part of the given key read so far.
    std::vector<size_t> row(known.size() + 1);
    // From nothing given, each known character has to be added, at 1 apiece.
    for (size_t j = 0; j <= known.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= given.size(); ++i) {
        // Saved before row[0] is overwritten: a match or a change builds on the previous row's
        // value one column to the left.
        size_t diagonal = row[0];
        row[0] = 3 * i;
        for (size_t j = 1; j <= known.size(); ++j) {
            const bool same = std::tolower(static_cast<unsigned char>(given[i - 1])) ==
                              std::tolower(static_cast<unsigned char>(known[j - 1]));
            // row[j] still belongs to the previous row (drop the given character), row[j - 1]
            // already to this one (add the known character). "Advanced/Max Threads" lacks only the
            // 10 characters "Number of ", so it costs 10.
            const size_t next = std::min({row[j] + 3, row[j - 1] + 1, diagonal + (same ? 0 : 2)});
            diagonal = row[j];
            row[j] = next;
        }
    }
    return row[known.size()];
}

}  // namespace

// Case counts here, unlike in editCost: "memory/memlimit" is Unknown, yet lies at distance 0 from
// "Memory/MemLimit" and is answered with it.
SettingKind settingKind(const std::string& key) {
    for (const auto& [name, kind] : kSettings)
        if (key == name) return kind;
    return SettingKind::Unknown;
}

std::string unknownSettingText(const std::string& key) {
    if (settingKind(key) != SettingKind::Unknown) return "";
    const char* nearest = kSettings[0].first;
    size_t best = editCost(key, nearest);
    // Only a smaller distance replaces the best, so the earlier entry wins a tie. An empty key
    // costs each name its length and so gets the shortest.
    for (const auto& [name, kind] : kSettings)
        if (const size_t distance = editCost(key, name); distance < best) {
            best = distance;
            nearest = name;
        }
    return "'" + key + "' is no setting the module or the program reads (the nearest is '" +
           nearest + "')";
}

std::string settingKindText(SettingKind kind) {
    switch (kind) {
        case SettingKind::WholeNumber:
            return "a whole number";
        case SettingKind::Number:
            return "a number";
        case SettingKind::Switch:
            return "a switch (true or false)";
        case SettingKind::Text:
        case SettingKind::Unknown:
            break;
    }
    // Text and Unknown share this wording, but readSettingValue refuses neither, so its message
    // never uses it.
    return "a text";
}

// On success reason is left alone, on failure value is; the parser's own explanation in `why` is
// dropped for one uniform message.
bool readSettingValue(const std::string& key, const std::string& text, SettingValue& value,
                      std::string& reason) {
    const SettingKind kind = settingKind(key);
    StandInScriptArgs::Value parsed;
    std::string why;
    switch (kind) {
        case SettingKind::WholeNumber:
            // Whole numbers that serve as flags also take true and false.
            if (parseScriptValue("int", text, parsed, why))
                value = std::get<int>(parsed);
            else if (text == "true" || text == "false")
                value = text == "true";
            else
                break;
            return true;
        case SettingKind::Number:
            if (!parseScriptValue("real", text, parsed, why)) break;
            value = std::get<double>(parsed);
            return true;
        case SettingKind::Switch:
            if (!parseScriptValue("bool", text, parsed, why)) break;
            value = std::get<bool>(parsed);
            return true;
        case SettingKind::Text:
            value = text;
            return true;
        case SettingKind::Unknown:
            // The order decides the stored type: a whole number is tried before a real so that "5"
            // stays an int. Text comes last and takes whatever is left, so this case cannot fail.
            if (parseScriptValue("int", text, parsed, why))
                value = std::get<int>(parsed);
            else if (parseScriptValue("real", text, parsed, why))
                value = std::get<double>(parsed);
            else if (text == "true" || text == "false")
                value = text == "true";
            else
                value = text;
            return true;
    }
    // Reached only by a break above, when the text did not fit the kind: "Memory/MemLimit: 'abc'
    // is not a number".
    reason = key + ": '" + text + "' is not " + settingKindText(kind);
    return false;
}
