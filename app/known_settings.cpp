#include "app/known_settings.h"

#include <utility>

#include "host/document/script_catalog.h"

namespace {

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
};

}  // namespace

SettingKind settingKind(const std::string& key) {
    for (const auto& [name, kind] : kSettings)
        if (key == name) return kind;
    return SettingKind::Unknown;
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
    return "a text";
}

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
    reason = key + ": '" + text + "' is not " + settingKindText(kind);
    return false;
}
