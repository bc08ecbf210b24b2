/*
 * Writes three sections from the catalog: the script commands with their parameters, the dialog
 * commands without a script name, and the commands that share a display name. The last two print
 * through the same helper, so their entries have one layout. A command without a script name whose
 * display name is shared appears in both, but adds only once to the number returned.
 */
#include "app/commands_report.h"

#include <algorithm>
#include <ostream>

#include "host/document/dialog_entry.h"
#include "host/document/script_catalog.h"

namespace {

std::string padded(const std::string& text, size_t width) {
    // Longer text is kept whole. The comparison guards the unsigned subtraction: width 5 with a
    // text of 8 would otherwise wrap to a huge count instead of adding nothing.
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// What a key accepts beyond its form: its range or its items.
std::string acceptedText(const DialogControlInfo& control) {
    const StandInDialog::Control& c = control.state;
    if (control.form == "item") {
        if (c.items.empty()) return "items set when it starts";
        std::string list;
        for (const std::u16string& item : c.items)
            list += (list.empty() ? "\"" : ", \"") +
                    std::string(LumWString::copyOf(item.c_str()).utf8()) + "\"";
        return list;
    }
    // A negative `textMax` means no upper limit. Limits 0 and -1 print nothing, 1 and -1 print "at
    // least 1 characters", 0 and 8 print "0 to 8 characters".
    if (control.form == "text") {
        if (c.textMin <= 0 && c.textMax < 0) return "";
        if (c.textMax < 0) return "at least " + std::to_string(c.textMin) + " characters";
        return std::to_string(c.textMin) + " to " + std::to_string(c.textMax) + " characters";
    }
    // An empty answer makes the caller print the form alone.
    if (control.form != "number" && control.form != "whole number") return "";
    const ScriptValueRange range = dialogRange(c);
    return range.bounded() ? range.text() : "range set when it starts";
}

// A command by display name with the keys its dialog takes; `also` is
// added to the class in the heading.
void printDialogCommand(std::ostream& out, const DialogCommandInfo& command,
                        const std::string& also = "") {
    out << '"' << command.displayName << "\"  (" << command.className << also << ")\n";
    if (command.immediate) {
        out << "    no dialog: runs at once\n";
        return;
    }
    // Starting from the Cancel key's length keeps the button rows in line with the controls even
    // when every control key is shorter.
    size_t width = std::string(kCancelKey).size();
    size_t formWidth = 5;
    for (const DialogControlInfo& c : command.controls) {
        width = std::max(width, c.key.size());
        formWidth = std::max(formWidth, c.form.size());
    }
    for (const DialogControlInfo& c : command.controls) {
        const std::string accepted = acceptedText(c);
        // The form is padded only when accepted values follow it, so a line without them gets no
        // trailing spaces.
        out << "    " << padded(c.key, width + 2)
            << (accepted.empty() ? c.form : padded(c.form, formWidth + 2) + accepted) << '\n';
    }
    if (command.applyOffered)
        out << "    " << padded(kApplyKey, width + 2) << "press  (the Apply button)\n";
    if (command.cancelOffered)
        out << "    " << padded(kCancelKey, width + 2)
            << "press  (last: ends with Cancel instead of OK)\n";
}

int printDialogCommands(std::ostream& out, const ScriptCatalog& catalog) {
    int printed = 0;
    for (const DialogCommandInfo& command : catalog.dialogCommands()) {
        if (!command.scriptName.empty()) continue;
        // The heading is printed with the first match, so a catalog with no such command leaves no
        // empty section.
        if (printed++ == 0)
            out << "\nCommands without a script form (dialog \"NAME\" [KEY=VALUE]...):\n";
        printDialogCommand(out, command);
    }
    return printed;
}

// Display names that several commands share (one for point objects, one
// for scans): each command with the keys its dialog takes.
void printSharedDisplayNames(std::ostream& out, const ScriptCatalog& catalog) {
    bool first = true;
    const std::vector<DialogCommandInfo>& commands = catalog.dialogCommands();
    for (size_t i = 0; i < commands.size(); ++i) {
        // Only direct neighbours are compared, so this relies on `dialogCommands()` keeping equal
        // display names next to each other. For the names A, B, B, C it picks the two Bs; equal
        // names with another between them would be missed.
        const bool shared =
            (i > 0 && commands[i - 1].displayName == commands[i].displayName) ||
            (i + 1 < commands.size() && commands[i + 1].displayName == commands[i].displayName);
        if (!shared) continue;
        if (first)
            out << "\nDisplay names of several commands (dialog \"NAME\" runs the one that can "
                   "run on the active objects):\n";
        first = false;
        const DialogCommandInfo& command = commands[i];
        printDialogCommand(out, command,
                           command.scriptName.empty() ? "" : ", script " + command.scriptName);
    }
}

}  // namespace

int printCommandsReport(std::ostream& out, const ScriptCatalog& catalog) {
    for (const ScriptCommandInfo& command : catalog.commands()) {
        out << command.name << "  (" << command.className << ")\n";
        if (command.parameters.empty()) out << "    no parameters\n";
        // Measured anew for each command, so columns line up within a command but not across the
        // report. As the maximum, it also keeps the subtraction below from wrapping: with width 8,
        // a name of 5 gets 5 spaces.
        size_t width = 0;
        for (const ScriptParameterInfo& p : command.parameters)
            width = std::max(width, p.name.size());
        for (const ScriptParameterInfo& p : command.parameters) {
            // A type shorter than 6 characters is filled to 7 columns, so one of 4 gets 3 spaces;
            // a longer one still gets a single space.
            out << "    " << p.name << std::string(width - p.name.size() + 2, ' ') << p.type
                << std::string(p.type.size() < 6 ? 6 - p.type.size() + 1 : 1, ' ')
                << (p.required ? "required" : "optional") << "  default "
                << scriptValueText(p.defaultValue);
            if (p.range.bounded()) out << "  values " << p.range.text();
            // Joins onto a fixed range when one was printed, and otherwise opens the values text
            // itself.
            if (!p.startRangeKey.empty())
                out << (p.range.bounded() ? ", within " : "  values within ")
                    << "the range set when it starts";
            if (p.length.bounded()) out << "  length " << p.length.text();
            out << '\n';
        }
    }
    const int dialogs = printDialogCommands(out, catalog);
    printSharedDisplayNames(out, catalog);
    // The shared section is left out of the sum, since it repeats commands under another heading.
    return static_cast<int>(catalog.commands().size()) + dialogs;
}
