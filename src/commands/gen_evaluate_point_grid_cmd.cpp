/*
 * Runs a grid evaluator over each object of the command whenever the apply button is pressed, with
 * the options read from the dialog at that moment. start and finish frame the run: start clears
 * recorded_, the first apply records the scans' history and sets it, and finish passes it to
 * endEdit to say whether there is a step to keep. Toggles evaluate nothing; they only bring the
 * level field's enabling up to date.
 */
#include "commands/gen_evaluate_point_grid_cmd.h"

#include "commands/command_frame.h"
#include "frame/iptr.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_toggle_widget.h"
#include "tools/grid_tool_frame.h"
#include "tools/ipoint_grid_evaluator.h"

GenEvaluatePointGridCmd::GenEvaluatePointGridCmd() {
    setText(translated("Evaluate Point Grids"));
    lighting_ = newHostObject<INaxToggleWidget>();
    if (lighting_) lighting_->bind(LumCString::borrowed("Accessories/Disable Lighting"));
}

GenEvaluatePointGridCmd::~GenEvaluatePointGridCmd() = default;

bool GenEvaluatePointGridCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenEvaluatePointGridCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("allObjectsEmpty") &&
           state->activeTypeIs("Scan");
}

void GenEvaluatePointGridCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    const LumWString none = LumWString::empty();
    builder->beginGroup(1, none, 1);
    builder->addCheckBox({LumCString::borrowed("UseBoundary"), kUseBoundary},
                         translated("Use Boundary"));
    builder->setBool(kUseBoundary, true);
    builder->addCheckBox({LumCString::borrowed("UseNormal"), kUseNormal}, translated("Use Normal"));
    builder->setBool(kUseNormal, true);
    builder->addCheckBox({LumCString::borrowed("Quantize"), kQuantize}, translated("Quantize"));
    builder->setBool(kQuantize, true);
    builder->beginIndent();
    builder->addEdit({LumCString::borrowed("QuantizeLevel"), kLevel}, translated("Level"), 1, 1, 1,
                     0, 0, 0);
    builder->setIntRange(kLevel, 1, 100, 1);
    builder->setInt(kLevel, 10);
    builder->endIndent();
    // The toggle widget may be null, in which case the dialog is built without it.
    if (lighting_) lighting_->addToDialog(builder, translated("Disable Lighting"));
    builder->endGroup();
    builder->showControl(-19999, false);
    builder->setLabel(kApplyButtonId, translated("Execute"), 0);
}

void GenEvaluatePointGridCmd::enableLevel() {
    if (IGuiDialogBuilder* d = dialog()) d->setEnabled(kLevel, d->getBool(kQuantize), -30000);
}

bool GenEvaluatePointGridCmd::start() {
    // Cleared for each run, so that a further run of the same command object records an undo step
    // of its own.
    recorded_ = false;
    // No toggle event has to come first: this call matches the level field to the check box as the
    // dialog opens.
    enableLevel();
    return true;
}

void GenEvaluatePointGridCmd::onToggle(int, int) {
    enableLevel();
}

void GenEvaluatePointGridCmd::apply() {
    IGuiDialogBuilder* d = dialog();
    if (!d) return;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        IPtr<IPointGridEvaluator> evaluator = createByName<IPointGridEvaluator>();
        if (!evaluator) continue;
        // The colours replace the scan's own: the scan as it was before the
        // first press is the command's undo step.
        if (!recorded_) recordScanHistory(iNaxScan(o));
        evaluator->attach(iNaxScan(o));
        // 0 stands for no quantizing. It cannot be mistaken for a level from the field, whose
        // range starts at 1.
        const int level = d->getBool(kQuantize) ? d->getInt(kLevel) : 0;
        evaluator->evaluate(d->getBool(kUseBoundary), d->getBool(kUseNormal), level);
        if (o) o->setDisplayStyle(LumCString::borrowed("PrimViewPointColors"), 1, 1);
    }
    // Set after the loop, not inside it: the first press has to record every scan it evaluates,
    // and setting it earlier would leave all but the first without history.
    recorded_ = true;
    requestRedraw(0);
}

void GenEvaluatePointGridCmd::finish() {
    // The colouring stays on OK and on cancel alike: once a press changed
    // the scans, the step is kept.
    endEdit(recorded_);
}
