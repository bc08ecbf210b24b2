#include "app/unchanged_reason.h"

#include <cctype>
#include <iterator>

#include "host/document/dialog_entry.h"
#include "host/document/script_catalog.h"
#include "host/document/stand_in_dialog.h"

namespace {

// Commands whose job is to report or show (a message, drawn segments, a
// frame, a file written), not to change the objects.
const char* const kReportOnly[] = {
    "Scan Info",
    "Point Normal Info",
    "Display Normals",
    "Display Scan Line",
    "Analyze Point Grid",
    "Slice Point Grid",
    "Spherical Scan Debug",
    "Local Frame",
    "Align Project Debug",
    "write_ac",
    "write_cwk",
    "write_qpx",
};

// The dialogs whose OK keeps what Apply did and does no work of its own.
const char* const kWorkByApply[] = {
    "Align Point Grid", "Combine Point Objects", "Evaluate Point Grids", "Fill Holes",
    "Fill Point Holes", "Filter By Distance",    "Order Scanlines",      "Smooth Scanlines",
};

// The reasons by command (script name or display name); %KEY stands for
// the value of that parameter or dialog key.
struct Reason {
    const char* command;
    const char* text;
};
const Reason kReasons[] = {
    {"fill_grid_holes", "no hole of at most %max_size boundary edges"},
    {"Fill Holes", "no hole of at most %MaxSize boundary edges"},
    {"grid_fill_holes_simple", "no single empty cell"},
    {"Resample Scan", "a step of %Step keeps every row and column"},
    {"ordered_sample", "a ratio of %ratio keeps every row and column"},
    {"Perturb", "an angle of %Angle turns nothing"},
    {"Reload Points", "a target of %Target keeps every point"},
    {"Reload Scans", "nothing to reload with a target of %Target"},
    {"interpolate_scanlines", "a spacing of %spacing leaves every line as it is"},
    {"Interpolate Points", "no gap longer than %Spacing and at most %GapWidth to fill"},
    {"Split Scanlines", "every object holds a single pass"},
    {"random_sample", "a percentage of %percentage keeps every point"},
    {"curvature_sample", "a percentage of %percentage keeps every point"},
};

bool named(const char* const* list, size_t count, const std::string& name) {
    for (size_t k = 0; k < count; ++k)
        if (name == list[k]) return true;
    return false;
}

std::string commandName(const ScriptStep& step) {
    if (step.kind == ScriptStep::Kind::Dialog && step.dialogCommand)
        return step.dialogCommand->displayName;
    return step.command ? step.command->name : "";
}

// The value of a parameter or dialog key as the line gave it, else as the
// dialog holds it; "" when neither has it.
std::string valueOf(const ScriptStep& step, StandInDialog* dialog, const std::string& key) {
    for (const auto& [name, value] : step.arguments)
        if (name == key) return scriptValueText(value);
    for (const auto& [name, value] : step.entries)
        if (name == key) return value;
    int id = 0;
    if (!dialog || !findDialogKey(*dialog, key, id)) return "";
    const StandInDialog::Control& control = dialog->control(id);
    // A slider and a whole-number edit hold their value as an integer.
    const bool whole = control.kind == StandInDialog::Kind::Slider || control.wholeNumbers;
    return scriptValueText(whole ? StandInScriptArgs::Value(control.integer)
                                 : StandInScriptArgs::Value(control.number));
}

// The reason with every %KEY replaced by its value; "" when a value is
// unknown (the reason would name nothing).
std::string filled(const std::string& text, const ScriptStep& step, StandInDialog* dialog) {
    std::string out;
    for (size_t k = 0; k < text.size();) {
        if (text[k] != '%') {
            out += text[k++];
            continue;
        }
        size_t end = k + 1;
        while (end < text.size() &&
               (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_'))
            ++end;
        const std::string value = valueOf(step, dialog, text.substr(k + 1, end - k - 1));
        if (value.empty()) return "";
        out += value;
        k = end;
    }
    return out;
}

}  // namespace

std::string unchangedReason(const ScriptStep& step, StandInDialog* dialog) {
    const std::string name = commandName(step);
    if (named(kReportOnly, std::size(kReportOnly), name)) return "";
    for (const Reason& reason : kReasons) {
        if (name != reason.command) continue;
        const std::string text = filled(reason.text, step, dialog);
        if (!text.empty()) return "nothing changed: " + text;
    }
    return "nothing changed";
}

bool okBeforeAnyApply(const ScriptStep& step) {
    if (step.kind != ScriptStep::Kind::Dialog || !step.dialogCommand) return false;
    if (!named(kWorkByApply, std::size(kWorkByApply), step.dialogCommand->displayName))
        return false;
    for (const auto& [key, value] : step.entries)
        if (key == kApplyKey || key == kCancelKey) return false;
    return true;
}
