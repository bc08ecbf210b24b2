/*
 * Shows one scan and one of its lines in the active point object by writing two bit sets of that
 * object, the excluded and the selected points. start() fits the scan field to the object and runs
 * apply(), which rebuilds both sets from the dialog's values; toggles and number changes run it
 * again. A click goes the other way, from a picked point to its scan and line, which are then put
 * into the fields.
 */
#include "commands/gen_scan_line_info_cmd.h"

#include <string>

#include "commands/command_frame.h"
#include "data/grid/inax_scan_line_array.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_pick_on_model.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "runtime/bit_vector.h"

GenScanLineInfoCmd::GenScanLineInfoCmd() {
    setText(translated("Display Scan Line"));
}

bool GenScanLineInfoCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenScanLineInfoCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           state->flag("singleObjectActive") && !state->flag("allObjectsEmpty");
}

void GenScanLineInfoCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Select"), 1);
    builder->addCheckBox({LumCString::borrowed("ShowScan"), kShowScan}, translated("Scan"));
    builder->beginIndent();
    builder->addEdit({LumCString::borrowed("Scan"), kScan}, translated("Index"), 1, 3, 1, 0, 0, 0);
    // A provisional upper end: start() replaces the 100 with the number of scans the object really
    // has.
    builder->setIntRange(kScan, 1, 100, 1);
    builder->endIndent();
    builder->addCheckBox({LumCString::borrowed("ShowLine"), kShowLine}, translated("Line"));
    builder->beginIndent();
    builder->addEdit({LumCString::borrowed("Line"), kLine}, translated("Index"), 1, 3, 1, 0, 0, 0);
    builder->setIntRange(kLine, 0, 1000, 1);
    builder->addCheckBox({LumCString::borrowed("HalfLine"), kHalfLine}, translated("Half"));
    builder->endIndent();
    builder->endGroup();
    builder->showControl(-19999, false);
}

// Refuses to open without a dialog, a point object or at least one scan. The range and the
// starting values are set before apply(), which reads scan and line back from the dialog.
bool GenScanLineInfoCmd::start() {
    INaxPoints* points = iNaxPoints(currentObject());
    const int scans = points ? points->scanCount() : 0;
    IGuiDialogBuilder* d = dialog();
    if (scans > 0 && d) {
        d->setIntRange(kScan, 1, scans, 1);
        d->setInt(kScan, 1);
        d->setInt(kLine, 1);
        d->setBool(kShowScan, true);
        d->setBool(kShowLine, true);
        apply();
        return true;
    }
    SPtr<IGuiSimpleDlg> message;
    if (message)
        message->showMessage(1, translated("No scanline information available"),
                             LumWString::space(), 0, 0, 0);
    return false;
}

void GenScanLineInfoCmd::apply() {
    INaxPoints* points = iNaxPoints(currentObject());
    IGuiDialogBuilder* d = dialog();
    if (!points || !d) return;
    const int scan = d->getInt(kScan), line = d->getInt(kLine);
    const bool half = d->getBool(kHalfLine);
    // One bit more than there are points, since point numbers start at 1 and the last one must
    // still fit. When the utility cannot be bound both sets stay empty, so the assignments below
    // hide and select nothing.
    BitVector otherScans(points->pointCount() + 1), linePoints(points->pointCount() + 1);
    IPtr<IScanLineUtil> util = newHostObject<IScanLineUtil>();
    if (util && util->bind(points->scanLineSource(), nullptr)) {
        for (int i = 1; i <= util->lineCount(); ++i) {
            IScanLineRecord* record = util->line(i);
            for (int j = 1; j <= record->pointCount(); ++j) {
                const int p = record->pointIndex(j);
                // Only points found in a line record of another scan are hidden; a point on no
                // line is in no record and stays visible. Half uses integer division: of 7 points,
                // 7 / 2 = 3 keeps positions 1 to 3, and a line of one point keeps none.
                if (record->scanNumber() != scan)
                    otherScans.set(p);
                else if (record->lineNumber() == line && !(half && j > record->pointCount() / 2))
                    linePoints.set(p);
            }
        }
    }
    // The hidden mask is the object's excluded set.
    if (d->getBool(kShowScan))
        *points->excludedBits() = otherScans;
    else
        points->excludedBits()->clearAll();
    if (d->getBool(kShowLine))
        *points->selectedBits() = linePoints;
    else
        points->selectedBits()->clearAll();
    // The bits were written straight through the object's pointers, so the object and the model
    // have to be told before the redraw.
    points->selectionChanged();
    points->pointsChanged();
    notifyModelChanged();
    requestRedraw(0);
}

void GenScanLineInfoCmd::finish() {
    if (INaxDocObject* object = currentObject())
        object->setDisplayStyle(LumCString::borrowed("PrimVertices"), 1, 1);
}

// Without a picker, a hit or scan lines the fields keep their values. The message is optional: the
// fields still move when no message service is there.
void GenScanLineInfoCmd::onMouseUp(IGuiEvent* event) {
    SPtr<INaxPickOnModel> picker;
    if (!picker) return;
    picker->pick(event);
    if (!picker->hasHit(0)) return;
    const int index = picker->hitIndex();
    INaxPoints* points = iNaxPoints(currentObject());
    INaxScanLineArray* lines = points ? points->scanLines() : nullptr;
    if (!lines) return;
    int scan = 0, line = 0, position = 0;
    lines->getPoint(index, scan, line, position);
    SPtr<IGuiSimpleDlg> message;
    if (message) {
        const std::string text = std::to_string(index) + ": " + std::to_string(scan) + "/" +
                                 std::to_string(line) + "/" + std::to_string(position);
        message->showMessage(2, LumWString::fromUtf8(text.c_str()), LumWString::space(), 0, 0, 0);
    }
    if (IGuiDialogBuilder* d = dialog()) {
        d->setInt(kScan, scan);
        d->setInt(kLine, line);
    }
}
