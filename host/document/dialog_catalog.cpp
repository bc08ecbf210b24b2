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
        if (!info.immediate) readBuiltDialog(*command, info);
        commands.push_back(std::move(info));
    });
    return commands;
}
