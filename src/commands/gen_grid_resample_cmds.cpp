#include "commands/gen_grid_resample_cmds.h"

#include <sstream>
#include <string>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "grid/grid_resampler.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_scan.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_grid_resampler.h"
#include "tools/ipoint_grid_subdivider.h"

namespace {

// No command running, the active objects are scans and not all empty.
bool scanCommandEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("allObjectsEmpty") &&
           state->activeTypeIs("Scan");
}

// The number, without trailing zeros, as a wide string.
LumWString resampleStepText(double value) {
    std::ostringstream text;
    text << value;
    return LumWString::fromUtf8(text.str().c_str());
}

// Whether resampling the scan with the step leaves a point: the resampler
// made by the name "IGrid_Resampler" walks the grid up to its first sample,
// nothing changed. True when that resampler cannot answer (no such object,
// a scan it cannot take): the check then refuses nothing.
bool resampleKeepsAPoint(INaxScan* scan, double step) {
    IPtr<IGrid_Resampler> resampler = createByName<IGrid_Resampler>();
    if (!resampler || !resampler->setScan(scan->scanData())) return true;
    void* found = nullptr;
    resampler->queryInterface(Grid_Resampler::kClassName, &found, false);
    return !found || static_cast<Grid_Resampler*>(found)->keepsAPoint(step);
}

}  // namespace

GenSubdividePointGridCmd::GenSubdividePointGridCmd() {
    setText(translated("Refine"));
    setStateWord(0);
}

bool GenSubdividePointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenSubdividePointGridCmd::isEnabled(IComponentCommandState* state) {
    return scanCommandEnabled(state);
}

bool GenSubdividePointGridCmd::execute() {
    BusyIndicator busy(translated("Refining..."));
    IPtr<INaxProgressSplit> split = newHostObject<INaxProgressSplit>();
    if (split) split->begin(objectCount());
    for (int i = 1; i <= objectCount(); ++i) {
        // A null scan is refused by attach; refine then does nothing.
        IPtr<IPointGridSubdivider> subdivider = createByName<IPointGridSubdivider>();
        if (subdivider) {
            subdivider->attach(iNaxScan(object(i)));
            subdivider->subdivide();
        }
        if (split) split->step();
    }
    endEdit(true);
    requestRedraw(0);
    return true;
}

IScriptCommand* GenSubdividePointGridCmd::declareScript() {
    ScriptDeclaration script("refine_point_grid");
    return script.command();
}

bool GenSubdividePointGridCmd::runScript(IScriptArgs*, int, int) {
    executeCommand();
    return true;
}

GenResamplePointGridCmd::GenResamplePointGridCmd() {
    setText(translated("Resample Scan"));
}

bool GenResamplePointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenResamplePointGridCmd::isEnabled(IComponentCommandState* state) {
    return scanCommandEnabled(state) && state->flag("singleObjectActive");
}

void GenResamplePointGridCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Parameter"), 1);
    builder->addEdit({LumCString::borrowed("Step"), kStep}, translated("Step"), 3, 1, 2, 0, 0, 0);
    builder->setRange(kStep, 1.0, 100.0, 0.01, 4, 0);
    builder->setDouble(kStep, 1.5, 0);
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);
}

bool GenResamplePointGridCmd::ok() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return true;
    const double step = d->getDouble(kStep);
    // A step of 1 keeps every row and column: the resampler returns at once
    // and the scan stays as it is.
    if (step == 1.0) return true;
    // A step at or above a scan's row or column count would leave one line
    // of it at most, and one whose every sample lacks a point around it
    // would leave none: both are refused before any scan changes.
    for (int i = 1; i <= objectCount(); ++i) {
        INaxScan* scan = iNaxScan(object(i));
        int rows = 0, columns = 0;
        if (!scanGridSize(scan, rows, columns)) continue;
        const LumWString name = object(i) ? object(i)->objectName() : LumWString();
        if (step >= rows || step >= columns)
            return refuse("Step %1 is not below the %2 and %3 of %4.", resampleStepText(step),
                          countText(rows, "%1 row", "%1 rows"),
                          countText(columns, "%1 column", "%1 columns"), name);
        if (scan->pointCount() > 0 && !resampleKeepsAPoint(scan, step))
            return refuse(
                "Step %1 keeps no point of %4 (%2 and %3): a sample needs points in the cells "
                "around it, and no sample has them; every point would go.",
                resampleStepText(step), countText(rows, "%1 row", "%1 rows"),
                countText(columns, "%1 column", "%1 columns"), name);
    }
    for (int i = 1; i <= objectCount(); ++i) {
        IPtr<IPointGridResampler> resampler = createByName<IPointGridResampler>();
        if (!resampler) continue;
        resampler->attach(iNaxScan(object(i)));
        resampler->resample(step);
    }
    return true;
}

GenScanInfoCmd::GenScanInfoCmd() {
    setText(translated("Scan Info"));
    setStateWord(0);
}

bool GenScanInfoCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenScanInfoCmd::isEnabled(IComponentCommandState* state) {
    return state && state->activeTypeIs("Scan") && state->flag("singleObjectActive");
}

bool GenScanInfoCmd::execute() {
    INaxDocObject* first = object(1);
    INaxScan* scan = iNaxScan(first);
    const INaxScanSettings settings = scan ? scan->settings() : INaxScanSettings();
    const LumWString name = first ? first->objectName() : LumWString();
    LumWString text, line;
    text.append(translateMessage(line, "Name: %1\n\n", &name));
    const LumWString sampling = decimalText(settings.sampling);
    text.append(translateMessage(line, "Sampling: %1\n", &sampling));
    const LumWString holes = decimalText(settings.holeFilling);
    text.append(translateMessage(line, "Hole Filling: %1\n", &holes));
    const LumWString size = decimalText(settings.noiseReductionFirst);
    const LumWString type = decimalText(settings.noiseReductionSecond);
    text.append(translateMessage(line, "Reduce Noise: %1 %2\n", &size, &type));
    SPtr<IGuiSimpleDlg> messages;
    if (messages)
        messages->showMessage(IGuiSimpleDlg::kInformation, text, LumWString::fromUtf8(" "), 0, 0,
                              0);
    endEdit(true);
    return true;
}
