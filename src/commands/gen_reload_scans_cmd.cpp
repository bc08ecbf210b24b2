#include "commands/gen_reload_scans_cmd.h"

#include <string>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/full_data_reload_step.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_grid_reloader.h"
#include "tools/ipoint_reloader.h"

namespace {

constexpr char kReloadScansSource[] = "gendebugpointgridcmds";
constexpr int kLineStartType = 1288;
constexpr int kLineReloadType = 1354;

bool isOfType(INaxDocObject* object, const char* type) {
    return object && object->isType(LumCString::borrowed(type));
}

}  // namespace

GenReloadScansCmd::GenReloadScansCmd() {
    setText(translated("Reload Scans"));
}

bool GenReloadScansCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenReloadScansCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand");
}

void GenReloadScansCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Parameters"), 1);
    builder->addEdit({LumCString::borrowed("Target"), kTarget}, translated("Target"), 2, 1, 1, 0, 0,
                     0);
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);
}

bool GenReloadScansCmd::start() {
    pointRatio_ = 1.0;
    scanScale_ = 1.0;
    total_ = 0;
    int counted = 0, full = 0;
    for (int j = 1; j <= objectCount(); ++j) {
        INaxDocObject* o = object(j);
        if (isOfType(o, "Point")) {
            INaxPoints* points = iNaxPoints(o);
            if (!points) continue;
            full += points->hasFullData() ? 1 : 0;
            total_ += points->fullDataInfo().fullPointCount;
            ++counted;
        } else if (isOfType(o, "Scan")) {
            INaxScan* scan = iNaxScan(o);
            if (!scan) continue;
            full += scan->hasFullData() ? 1 : 0;
            total_ += scan->settings().fullPointCount;
            ++counted;
        } else if (!isOfType(o, "Polygon")) {  // a mesh holds nothing to reload: skipped
            naxAssert("0", kReloadScansSource, kLineStartType);
        }
    }
    if (IGuiDialogBuilder* d = dialog()) {
        d->setIntRange(kTarget, 0, total_, 1);
        d->setInt(kTarget, total_);
    }
    if (full < counted) {
        SPtr<IGuiSimpleDlg> messages;
        if (messages) {
            LumWString text;
            const LumWString a = decimalText(full), b = decimalText(counted);
            translateMessage(text, "Full data only available for %1 or %2 scans.", &a, &b);
            messages->showMessage(IGuiSimpleDlg::kError, text, LumWString::fromUtf8(" "), 0, 0, 0);
        }
    }
    return true;
}

bool GenReloadScansCmd::ok() {
    const int target = dialog() ? dialog()->getInt(kTarget) : 0;
    // A target of 0 would make the step infinite and the share 0: refused
    // whatever the objects, before they are looked at.
    if (target < 1)
        return refuse(
            "Target: %1 is out of its range (at least 1): a reload to no point has no grid step.",
            LumWString(target));
    // A total of 0 (no object has a file with points to reload) leaves
    // nothing to do.
    if (total_ < 1) return true;
    BusyIndicator busy(translated("Loading full data"));
    scanScale_ = fullDataReloadStep(total_, target);
    pointRatio_ = static_cast<double>(target) / total_;
    IPtr<INaxProgressSplit> split = newHostObject<INaxProgressSplit>();
    if (split) split->begin(objectCount());
    for (int i = 1; i <= objectCount(); ++i) {
        reloadObject(object(i));
        if (split) split->step();
    }
    requestRedraw(0);
    return true;
}

void GenReloadScansCmd::reloadObject(INaxDocObject* o) {
    if (isOfType(o, "Point")) {
        // The host may make no point reloader: the object is skipped.
        // Its normals, colours and other attributes stay: a reload brings
        // points back, it does not strip what they carry.
        IPtr<IPointReloader> reloader = createByName<IPointReloader>();
        if (reloader && reloader->attach(iNaxPoints(o))) reloader->reload(pointRatio_, 1);
    } else if (isOfType(o, "Scan")) {
        // Every scan is reloaded at the command's step, whatever it holds.
        IPtr<IPointGridReloader> reloader = createByName<IPointGridReloader>();
        if (reloader && reloader->attach(iNaxScan(o))) reloader->reload(scanScale_);
    } else if (!isOfType(o, "Polygon")) {  // a mesh holds nothing to reload: skipped
        naxAssert("0", kReloadScansSource, kLineReloadType);
    }
}
