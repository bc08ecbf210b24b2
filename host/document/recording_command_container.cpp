/*
 * Drives one command at a time through its life and records the calls made on the container. A
 * command is attached or lent, gets a dialog, is started, and ends with ok or cancel followed by
 * finish. The dialog path runs from openDialog to closeDialog; the script path runs inside
 * runScript, between beginScriptRun and endScriptRun, and runOpen_ tells whether a started run
 * still awaits its end. Without a command, the script brackets and executeCommand give preset
 * answers instead.
 */
#include "host/document/recording_command_container.h"

#include <algorithm>

#include "frame/icomponent_command.h"
#include "frame/iscriptable.h"
#include "frame/query_context.h"
#include "host/document/dialog_entry.h"
#include "host/document/stand_in_macro_mgr.h"

namespace {

// The standard OK button of a command's dialog.
constexpr int kOkButton = -20000;

}  // namespace

bool RecordingCommandContainer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandContainerInt*>(this),
                              IComponentCommandContainerInt::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandContainerEdit*>(this),
                              IComponentCommandContainerEdit::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IComponentCommandContainerScript*>(this),
                              IComponentCommandContainerScript::kInterfaceName);
}

// Objects are named by their present place in the list, counted from 1, so the same object can
// appear under another number after a drop.
std::string RecordingCommandContainer::nameOf(const INaxDocObject* object) const {
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == object) return "object" + std::to_string(i + 1);
    return object ? "other" : "null";
}

double RecordingCommandContainer::measure(int kind) {
    record("measure " + std::to_string(kind));
    return measureValue;
}

int RecordingCommandContainer::objectCount() {
    record("objectCount");
    return static_cast<int>(objects.size());
}

// Indexes count from 1: with two objects, 1 and 2 are answered, while 0 and 3 give null.
INaxDocObject* RecordingCommandContainer::object(int index) {
    record("object " + std::to_string(index));
    if (index < 1 || index > static_cast<int>(objects.size())) return nullptr;
    return objects[static_cast<size_t>(index - 1)];
}

INaxDocObject* RecordingCommandContainer::currentObject() {
    record("currentObject");
    return current;
}

bool RecordingCommandContainer::beginActive() {
    record("beginActive");
    // While a script run is open there is no user to hand the dialog to.
    if (runOpen_) return false;
    return beginActiveAnswer;
}

INaxSceneNode* RecordingCommandContainer::objectNode(INaxDocObject* object) {
    record("objectNode " + nameOf(object));
    return node;
}

int RecordingCommandContainer::objectIndex(INaxDocObject* object) {
    record("objectIndex " + nameOf(object));
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == object) return static_cast<int>(i + 1);
    return 0;
}

void RecordingCommandContainer::objectChanged(INaxDocObject* object, int flag) {
    record("objectChanged " + nameOf(object) + " " + std::to_string(flag));
}

void RecordingCommandContainer::dropObject(INaxDocObject* object) {
    // Recorded before the erase, so the line carries the number the object had. After object1 of
    // three is dropped, the former object2 is recorded as object1.
    record("dropObject " + nameOf(object));
    const auto found = std::find(objects.begin(), objects.end(), object);
    if (found == objects.end()) return;
    objects.erase(found);
    if (current == object) current = objects.empty() ? nullptr : objects.front();
}

void RecordingCommandContainer::contentChanged(int flag) {
    record("contentChanged " + std::to_string(flag));
}

void RecordingCommandContainer::finishChanges(int flag) {
    record("finishChanges " + std::to_string(flag));
}

INaxSceneNode* RecordingCommandContainer::sceneNode() {
    record("sceneNode");
    return node;
}

void RecordingCommandContainer::endEdit(bool flag) {
    record(std::string("endEdit ") + (flag ? "1" : "0"));
}

bool RecordingCommandContainer::executeCommand() {
    record("executeCommand");
    if (!command_) return executeAnswer;
    return command_->execute();
}

// Needs a command; both callers check for one. A lent dialog is used as it is, otherwise each call
// makes a fresh one, and the previous dialog stops reporting to the command first.
StandInDialog* RecordingCommandContainer::makeDialog() {
    if (!lentDialog_) {
        if (dialog_) dialog_->listenWith(nullptr);
        dialog_ = new StandInDialog;
    }
    StandInDialog* dialog = this->dialog();
    command_->buildDialog(dialog);
    command_->setDialog(dialog);
    return dialog;
}

bool RecordingCommandContainer::beginScriptRun() {
    record("beginScriptRun");
    if (!command_ || !beginScriptAnswer) return beginScriptAnswer;
    makeDialog();
    // When start fails no run is open, so endScriptRun answers false and runScript has nothing to
    // cancel.
    runOpen_ = command_->start();
    return runOpen_;
}

bool RecordingCommandContainer::openDialog() {
    if (!command_) return false;
    // Listening begins before start, so control changes made while the command starts can already
    // reach it. A script run's dialog gets no listener here.
    makeDialog()->listenWith(command_);
    dialogOpen_ = command_->start();
    return dialogOpen_;
}

bool RecordingCommandContainer::closeDialog(bool ok) {
    if (!command_ || !dialogOpen_) return false;
    StandInDialog* dialog = this->dialog();
    // A hidden or disabled OK button refuses the ok and leaves the dialog open, so the caller can
    // correct a value or cancel. Cancel is not held back by the button.
    if (ok && dialog && dialog->hasControl(kOkButton)) {
        const StandInDialog::Control& button = dialog->control(kOkButton);
        if (!button.shown || !button.enabled) return false;
    }
    dialogOpen_ = false;
    const bool answer = ok ? command_->ok() : command_->cancel();
    command_->finish();
    return answer;
}

// The refusals below return with runOpen_ still true, which is how runScript knows to cancel and
// finish the command. Once ok has been called the run counts as closed, even if ok answers false,
// because finish follows it here.
bool RecordingCommandContainer::endScriptRun() {
    record("endScriptRun");
    if (!command_) return endScriptAnswer;
    if (!runOpen_) return false;
    StandInDialog* dialog = this->dialog();
    if (dialog && dialog->hasControl(kOkButton) && !dialog->isControlEnabled(kOkButton, -30000))
        return false;
    // Values whose range the command's start set from the data.
    for (const StartRangeCheck& check : startChecks_) {
        int id = 0;
        if (!dialog || !findDialogKey(*dialog, check.key, id)) continue;
        const ScriptValueRange range = dialogRange(dialog->control(id));
        if (range.bounded() && !range.contains(check.value)) {
            scriptRefusal_ =
                check.parameter + ": " + outOfRangeText(check.text, range) + " for these objects";
            return false;
        }
    }
    runOpen_ = false;
    const bool answer = command_->ok();
    command_->finish();
    return answer;
}

bool RecordingCommandContainer::attachCommand(INaxUnknown* object) {
    // Named by class so that an override in a derived container does not run here. It comes before
    // the null check, so attaching null still lets go of the previous command.
    RecordingCommandContainer::detachCommand();
    if (!object) return false;
    IPtr<INaxUnknown> held(object);
    void* command = nullptr;
    object->queryInterface(IComponentCommand::kInterfaceName, &command, false);
    if (!command) return false;
    // Being scriptable is optional: without this interface the command still attaches, but
    // runScript answers false.
    void* scriptable = nullptr;
    object->queryInterface(IScriptable::kInterfaceName, &scriptable, false);
    commandObject_ = held;
    command_ = static_cast<IComponentCommand*>(command);
    scriptable_ = static_cast<IScriptable*>(scriptable);
    // Comes last because the command may call back into the container, whose fields must already
    // point at it.
    command_->attachContainer(static_cast<IComponentCommandContainerInt*>(this));
    return true;
}

void RecordingCommandContainer::detachCommand() {
    // Must precede the release below, since command_ is a plain pointer into the held object. A
    // lent command has no held object and is not told, as lendCommand never attached the container
    // to it.
    if (command_ && commandObject_) command_->attachContainer(nullptr);
    if (dialog_) dialog_->listenWith(nullptr);
    command_ = nullptr;
    scriptable_ = nullptr;
    runOpen_ = false;
    dialogOpen_ = false;
    lentDialog_ = nullptr;
    commandObject_.release();
}

// The caller keeps ownership and must keep command and dialog alive until the next detach. No
// scriptable is set, so a lent command cannot go through runScript.
void RecordingCommandContainer::lendCommand(IComponentCommand* command, StandInDialog* dialog) {
    RecordingCommandContainer::detachCommand();
    command_ = command;
    lentDialog_ = command ? dialog : nullptr;
}

bool RecordingCommandContainer::runScript(IScriptArgs* arguments) {
    scriptRefusal_.clear();
    if (!command_ || !scriptable_) {
        startChecks_.clear();
        return false;
    }
    runOpen_ = false;
    if (macros_) macros_->setScriptRunning(true);
    const bool answer = scriptable_->runScript(arguments, 0, 0);
    // The script failed between the brackets, for example on a refused value: the started command
    // is cancelled and finished here so that it is not left half done. If ok already ran, runOpen_
    // is false and this is skipped.
    if (!answer && runOpen_) {
        runOpen_ = false;
        command_->cancel();
        command_->finish();
    }
    if (macros_) macros_->setScriptRunning(false);
    // The checks belong to one run and are dropped whatever its outcome; scriptRefusal_ stays
    // readable until the next run.
    startChecks_.clear();
    // Called virtually, so a derived container's own ending runs too. Another script needs the
    // command attached again.
    detachCommand();
    return answer;
}
