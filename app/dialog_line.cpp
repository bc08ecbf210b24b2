#include "app/dialog_line.h"

#include <cctype>

#include "app/refusal_reason.h"
#include "app/step_report.h"
#include "app/unchanged_reason.h"
#include "host/document/dialog_entry.h"
#include "host/document/recording_command_container.h"

namespace {

bool endsWithCancel(const ScriptStep& step) {
    return !step.entries.empty() && step.entries.back().first == kCancelKey;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

bool isDialogOnlyKey(const DialogCommandInfo& command, const std::string& key,
                     const ScriptCatalog& catalog) {
    const ScriptCommandInfo* script = catalog.find(command.scriptName);
    if (!script) return false;
    const auto lower = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (const ScriptParameterInfo& parameter : script->parameters)
        if (lower(parameter.name) == lower(key)) return false;
    return true;
}

// Whether the line sets a key that the command's script form has no
// parameter for.
static bool needsDialog(const DialogCommandInfo& command, const ScriptStep& step,
                        const ScriptCatalog& catalog) {
    for (const auto& entry : step.entries)
        if (entry.first != kApplyKey && entry.first != kCancelKey &&
            isDialogOnlyKey(command, entry.first, catalog))
            return true;
    return false;
}

namespace {

// Reads the pairs of a dialog line for one command of its display name.
// False with the reason.
bool parseDialogPairs(const std::vector<std::string>& words, const DialogCommandInfo& command,
                      ScriptStep& step, std::string& reason) {
    const std::string label = "dialog " + quoted(command.displayName);
    step.kind = ScriptStep::Kind::Dialog;
    step.dialogCommand = &command;
    step.entries.clear();
    for (size_t i = 2; i < words.size(); ++i) {
        const std::string& word = words[i];
        const size_t equals = word.find('=');
        if (equals == std::string::npos || equals == 0) {
            reason = label + ": '" + word + "' is not KEY=VALUE";
            return false;
        }
        const std::string key = word.substr(0, equals);
        const std::string value = word.substr(equals + 1);
        if (command.immediate) {
            reason = label + ": the command has no dialog; it takes no values";
            return false;
        }
        const bool apply = key == kApplyKey && command.applyOffered;
        const bool cancel = key == kCancelKey && command.cancelOffered;
        const DialogControlInfo* control = command.control(key);
        if (!apply && !cancel && !control) {
            const std::string known = command.keyList();
            reason = label + ": unknown key '" + key + "'" +
                     (known.empty() ? " (its dialog takes none)" : " (known: " + known + ")");
            return false;
        }
        std::string why;
        if (apply || cancel) {
            if (value != "press") {
                reason = label + ": " + key + ": a button is pressed: write 'press', not '" +
                         value + "'";
                return false;
            }
            if (cancel && i + 1 != words.size()) {
                reason = label + ": Cancel=press ends the dialog; it comes last";
                return false;
            }
        } else if (!checkDialogValueForm(control->state, value, why)) {
            reason = label + ": " + key + " (" + control->form + "): " + why;
            return false;
        }
        step.entries.emplace_back(key, value);
    }
    return true;
}

}  // namespace

bool parseDialogLine(const std::vector<std::string>& words, const ScriptCatalog& catalog,
                     ScriptStep& step, std::string& reason) {
    if (words.size() < 2) {
        reason = "dialog needs a command's display name: dialog \"Orient Normals\" [KEY=VALUE]...";
        return false;
    }
    const std::string& name = words[1];
    const std::vector<const DialogCommandInfo*> named = catalog.findDialogs(name);
    if (named.empty()) {
        reason = "dialog: unknown command " + quoted(name) + " (see `cloudops commands`)";
        return false;
    }
    const std::string label = "dialog " + quoted(name);
    // Every command of the name that takes the line is a choice; the one
    // that runs is picked by the active objects when the line runs.
    std::vector<const DialogCommandInfo*> choices;
    std::vector<std::string> refusals;
    std::string scriptNames;
    bool allByScript = true;
    ScriptStep read = step;
    for (const DialogCommandInfo* command : named) {
        ScriptStep trial = step;
        std::string why;
        if (!parseDialogPairs(words, *command, trial, why)) {
            refusals.push_back(why);
            allByScript = false;
            continue;
        }
        // A command with a script form runs from its dialog only for what
        // the script form cannot say (a dialog key that is no script
        // parameter).
        if (!command->scriptName.empty() && !needsDialog(*command, trial, catalog)) {
            refusals.push_back(label + ": the command runs by its script name: " +
                               command->scriptName + " (see `cloudops commands`)");
            scriptNames += (scriptNames.empty() ? "" : ", ") + command->scriptName;
            continue;
        }
        allByScript = false;
        if (choices.empty()) read = trial;
        choices.push_back(command);
    }
    if (choices.empty()) {
        if (named.size() > 1 && allByScript) {
            reason = label +
                     ": the commands of that name run by their script names: " + scriptNames +
                     " (see `cloudops commands`)";
            return false;
        }
        // One reason when the commands of the name agree, else each one's.
        reason = refusals.front();
        for (const std::string& other : refusals) {
            if (other == refusals.front()) continue;
            reason = label + ":";
            for (size_t k = 0; k < named.size(); ++k)
                reason += (k ? "; " : " ") + named[k]->className + ":" +
                          refusals[k].substr(label.size() + 1);
            break;
        }
        return false;
    }
    step = read;
    step.dialogChoices = choices;
    return true;
}

std::string okBeforeApplyText(const std::vector<StandInDocObject*>& active) {
    return "OK before any Apply does nothing on " + objectNamesText(active) +
           " (add Apply=press before the dialog's OK); nothing was changed";
}

std::string dialogLineText(const ScriptStep& step) {
    std::string text =
        "dialog " + quoted(step.dialogCommand ? step.dialogCommand->displayName : "");
    for (const auto& [key, value] : step.entries)
        text += " " + key + "=" + (value.find(' ') == std::string::npos ? value : quoted(value));
    return text;
}

bool runDialogStep(RecordingCommandContainer& container, const ScriptStep& step,
                   const std::vector<StandInDocObject*>& active, bool& cancelled,
                   std::string& reason) {
    cancelled = false;
    const std::string& command = step.dialogCommand->displayName;
    // The condition the program sees, after the module's own words.
    const auto withCondition = [](std::string text, const std::string& condition) {
        return condition.empty() ? text : text + ": " + condition;
    };
    if (step.dialogCommand->immediate) {
        if (container.executeCommand()) return true;
        reason = "the command did not finish; nothing was changed";
        return false;
    }
    if (const std::string why = cannotRunReason(command, active); !why.empty()) {
        reason = why + "; nothing was changed";
        return false;
    }
    if (!container.openDialog()) {
        if (startFoundNothingToDo(command, active)) return true;
        reason = withCondition("the command did not start", notStartedReason(command, active)) +
                 "; nothing was changed";
        return false;
    }
    // Set up, it is left as it is when nothing it could be given does
    // anything.
    if (nothingToDoWhateverValues(command, active)) {
        container.closeDialog(false);
        return true;
    }
    StandInDialog& dialog = *container.dialog();
    const bool withCancel = endsWithCancel(step);
    const size_t entered = withCancel ? step.entries.size() - 1 : step.entries.size();
    // Each value's range and items are checked against the dialog as start
    // set it up before any value is entered; each value is checked in full
    // again when it is entered (an earlier value may have enabled a control).
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < entered; ++i) {
            const auto& [key, value] = step.entries[i];
            int id = 0;
            std::string why;
            // An Apply greyed out for want of anything to do does nothing,
            // as a click on it does.
            if (pass == 1 && key == kApplyKey && applyWouldDoNothing(command, &dialog)) continue;
            const bool found = findDialogKey(dialog, key, id);
            // A control greyed out where the line leaves the command nothing
            // to do takes no value, as a click on it does nothing.
            if (pass == 1 && found && dialog.hasControl(id) && dialog.control(id).shown &&
                !dialog.control(id).enabled && lineLeavesNothingToDo(command, step, &dialog))
                continue;
            const bool ok = found && (pass == 0 ? canEnterDialogValue(dialog, id, value, why, false)
                                                : enterDialogValue(dialog, id, value, why));
            if (!ok) {
                // A greyed control: what it waits for, seen before the
                // dialog closes.
                const std::string condition =
                    found && pass == 1 ? disabledControlReason(command, key, &dialog, active) : "";
                container.closeDialog(false);
                reason =
                    key + "=" + value + ": " +
                    (found ? withCondition(why, condition) : "the dialog has no such control") +
                    "; the command was cancelled";
                return false;
            }
        }
    }
    if (withCancel) {
        container.closeDialog(false);
        cancelled = true;
        return true;
    }
    if (!container.dialogOpen()) {
        reason = "the command ended its dialog itself";
        return false;
    }
    // A dialog whose work is done by Apply does nothing on an OK before any
    // Apply: the line is refused rather than reported as done.
    if (okBeforeAnyApply(step) && !applyWouldDoNothing(command, &dialog)) {
        container.closeDialog(false);
        reason = okBeforeApplyText(active);
        return false;
    }
    const StandInDialog::Control& okButton = dialog.control(StandInDialog::kOkButton);
    if (!okButton.shown || !okButton.enabled) {
        container.closeDialog(false);
        reason = "OK is disabled with these values; the command was cancelled";
        return false;
    }
    if (container.closeDialog(true)) {
        if (!step.dialogCommand->buildsNothing || container.executeCommand()) return true;
        reason = "the command did not finish";
        return false;
    }
    reason = withCondition("the command refused its values",
                           refusedValuesReason(step, &dialog, active)) +
             "; nothing was changed";
    return false;
}
