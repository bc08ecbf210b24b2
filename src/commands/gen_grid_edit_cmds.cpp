/*
 * Removes points from the active scans in three commands that share one enabling test. Two of them
 * also share one execute, which hands each scan its own selection to remove, and differ in their
 * text and script name. The third builds the complement of the selection and removes that instead.
 * Each execute works through the scans first, then asks for one redraw and closes the edit.
 */
#include "commands/gen_grid_edit_cmds.h"

#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/inax_scan.h"
#include "runtime/bit_vector.h"

namespace {

// No command running, the active objects are scans, something selected.
bool selectionEnabled(IComponentCommandState* state) {
    // The null test comes first, so a missing state disables the commands instead of being
    // dereferenced.
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan") &&
           state->flag("anyObjectsSelected");
}

}  // namespace

GenDeleteGridQuadsCmd::GenDeleteGridQuadsCmd() {
    setText(translated("Delete Points"));
    setStateWord(0);
}

bool GenDeleteGridQuadsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenDeleteGridQuadsCmd::isEnabled(IComponentCommandState* state) {
    return selectionEnabled(state);
}

bool GenDeleteGridQuadsCmd::execute() {
    const int n = objectCount();
    for (int i = 1; i <= n; ++i)
        if (INaxScan* scan = iNaxScan(object(i))) scan->removeSelected(0);
    requestRedraw(0);
    endEdit(true);
    return true;
}

IScriptCommand* GenDeleteGridQuadsCmd::declareScript() {
    // Reads the member when the script is declared, after construction has finished, so a derived
    // class can put its own name there in its constructor.
    ScriptDeclaration script(scriptName_);
    return script.command();
}

bool GenDeleteGridQuadsCmd::runScript(IScriptArgs*, int, int) {
    executeCommand();
    return true;
}

// The base constructor has already run and set state word 0; only the text and the script name are
// replaced here.
GenEraseGridQuadsCmd::GenEraseGridQuadsCmd() {
    setText(translated("Erase Cells"));
    scriptName_ = "grid_erase";
}

bool GenEraseGridQuadsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           GenDeleteGridQuadsCmd::queryInterface(name, context, flag);
}

GenCropGridQuadsCmd::GenCropGridQuadsCmd() {
    setText(translated("Crop Points"));
    setStateWord(0);
}

bool GenCropGridQuadsCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenCropGridQuadsCmd::isEnabled(IComponentCommandState* state) {
    return selectionEnabled(state);
}

bool GenCropGridQuadsCmd::execute() {
    // The count is asked again each pass.
    for (int i = 1; i <= objectCount(); ++i) {
        INaxScan* scan = iNaxScan(object(i));
        if (!scan) continue;
        // Works on its own copy of the point mask, because andNot changes the vector it is called
        // on. With mask 1111 and selection 0110, outside becomes 1001, so the first and last
        // points go. A scan with nothing selected loses all its points, even when another scan's
        // selection enabled the command.
        BitVector outside(*scan->pointMask());
        outside.andNot(*scan->selection());
        scan->removePoints(&outside, 0);
        scan->update(1, 0, 0);
    }
    requestRedraw(0);
    endEdit(true);
    return true;
}

IScriptCommand* GenCropGridQuadsCmd::declareScript() {
    ScriptDeclaration script("grid_crop");
    return script.command();
}

bool GenCropGridQuadsCmd::runScript(IScriptArgs*, int, int) {
    // The answer of executeCommand is dropped: the script gets true whether or not the command
    // ran.
    executeCommand();
    return true;
}
