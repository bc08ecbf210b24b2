#include "host/document/dialog_catalog.h"

#include <algorithm>

#include "frame/icomponent_command.h"
#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host/document/dialog_entry.h"
#include "host/document/script_catalog.h"
#include "host/services/module_class_index.h"
#include "host/services/stand_in_hook.h"
#include "host_api/inax_component.h"

const DialogControlInfo* DialogCommandInfo::control(const std::string& key) const {
    for (const DialogControlInfo& c : controls)
        if (c.key == key) return &c;
    return nullptr;
}

std::string DialogCommandInfo::keyList() const {
    std::string list;
    for (const DialogControlInfo& c : controls)
        list += (list.empty() ? "" : ", ") + c.key;
    if (applyOffered) list += (list.empty() ? "" : ", ") + std::string(kApplyKey);
    if (cancelOffered) list += (list.empty() ? "" : ", ") + std::string(kCancelKey);
    return list;
}

namespace {

// The controls whose range a command sets from the objects it works on (in
// start, or as a pick or a search moves it), with what they take whatever
// the objects. Every other control keeps the range its command built.
struct RangeFromData {
    const char* command;  // display name
    const char* key;
    ScriptValueRange anyData;
    bool whole = false;  // a count or an index: whole numbers
};

// A length above 0: a spacing or a cell edge is a share of the objects'
// size or of their points' spacing, never 0.
constexpr ScriptValueRange kPositiveLength = {true, true, 0.0, false, 0.0};
// A count of points, from none up to those held.
constexpr ScriptValueRange kCount = {true, false, 0.0, false, 0.0};
// A point's, a scan's number, from 1.
constexpr ScriptValueRange kNumber = {true, false, 1.0, false, 0.0};

const RangeFromData kRangesFromData[] = {
    {"Add Noise", "NoiseAmountEdit", {}},
    {"Align Project Debug", "MaxDistance", {}},
    {"Analyze Point Grid", "SPos", {}, true},
    {"Analyze Point Grid", "TPos", {}, true},
    {"Compute Distance", "Radius", {}},
    {"Display Normals", "Scale", {}},
    {"Display Scan Line", "Scan", kNumber, true},
    {"Filter By Distance", "MinCombo", {}},
    {"Filter By Distance", "MaxCombo", {}},
    {"Filter Points", "EdgeLength", {}},
    {"Grid Sample", "Size", kPositiveLength},
    {"Interpolate Points", "Spacing", {}},
    {"Interpolate Scanlines", "Spacing", {}},
    {"Local Frame", "PtIndex", kNumber, true},
    {"Offset Points", "Offset", {}},
    {"Order Scanlines", "OrderSpacing", {}},
    {"Order Scanlines", "OrderMaxEdgeLength", {}},
    {"Reload Points", "Target", kCount, true},
    // Its command refuses a target below 1 itself, whatever the objects.
    {"Reload Scans", "Target", {}, true},
    {"Uniform Sample", "MaxSpacing", kPositiveLength},
    {"Uniform Sample", "TargetPoints", kCount, true},
};

// Marks the command's controls whose range follows the objects.
void markRangesFromData(DialogCommandInfo& info) {
    for (const RangeFromData& entry : kRangesFromData) {
        if (info.displayName != entry.command) continue;
        for (DialogControlInfo& control : info.controls) {
            if (control.key != entry.key) continue;
            control.rangeFromData = true;
            control.anyData = entry.anyData;
            control.anyDataWhole = entry.whole;
        }
    }
}

// Whether the dialog still offers the standard button (a command hides the
// ones it has no use for).
bool offered(StandInDialog& dialog, int button) {
    if (!dialog.hasControl(button)) return true;
    const StandInDialog::Control& c = dialog.control(button);
    return c.shown && c.enabled;
}

}  // namespace

void readBuiltDialog(IComponentCommand& command, DialogCommandInfo& info) {
    IPtr<StandInDialog> dialog(new StandInDialog);
    command.buildDialog(dialog.get());
    info.controls.clear();
    for (int controlId : dialog->controlIds()) {
        const StandInDialog::Control& c = dialog->control(controlId);
        const std::string form = dialogValueForm(c);
        if (c.key.empty() || form.empty()) continue;
        info.controls.push_back({c.key, controlId, c, form});
    }
    info.applyOffered = offered(*dialog, StandInDialog::kApplyButton);
    info.cancelOffered = offered(*dialog, StandInDialog::kCancelButton);
    info.buildsNothing = dialog->controlIds().empty() && dialog->layout().empty();
}

std::vector<DialogCommandInfo> buildDialogCatalog(StandInHook& host,
                                                  const std::vector<ScriptCommandInfo>& scripts) {
    std::vector<DialogCommandInfo> commands;
    INaxCompInternal* internal = host.componentInternal();
    forEachModuleObject(host.component(), internal, [&](const NaxID& classId, INaxUnknown* object) {
        void* found = nullptr;
        if (object) object->queryInterface(IComponentCommand::kInterfaceName, &found, false);
        if (!found) return;
        auto* command = static_cast<IComponentCommand*>(found);
        const LumWString* text = command->text();
        DialogCommandInfo info;
        info.displayName = text ? text->utf8() : "";
        if (info.displayName.empty()) return;
        const char* className = internal->classNameOf(classId);
        info.className = className ? className : "";
        info.classId = classId;
        for (const ScriptCommandInfo& script : scripts)
            if (script.classId == classId) info.scriptName = script.name;
        info.immediate = command->stateWord() == 0;
        if (!info.immediate) {
            readBuiltDialog(*command, info);
            markRangesFromData(info);
        }
        commands.push_back(std::move(info));
    });
    return commands;
}
