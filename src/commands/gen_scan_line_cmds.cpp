#include "commands/gen_scan_line_cmds.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_line_tools.h"

namespace {

// Runs a new tool of interface T over the point set of every object.
template <class T, class After>
void runOnEveryObject(CompBaseCmdInt& command, After after) {
    for (int i = 1; i <= command.objectCount(); ++i) {
        INaxDocObject* object = command.object(i);
        INaxPoints* points = iNaxPoints(object);
        if (!points) continue;
        IPtr<T> tool = createByName<T>();
        if (!tool) continue;
        tool->attach(points);
        tool->run();
        after(object);
    }
}

}  // namespace

GenScanLineCmd::GenScanLineCmd(const char* displayName) {
    setText(translated(displayName));
    setStateWord(0);
}

bool GenScanLineCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenScanLineCmd::scanLineTest(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           state->flag("hasPointScanLines");
}

bool GenScanLineCmd::isEnabled(IComponentCommandState* state) {
    return scanLineTest(state);
}

bool GenCleanScanLinesCmd::execute() {
    {
        BusyIndicator busy(translated("Cleaning points..."));
        runOnEveryObject<IPointLineCleaner>(*this, [](INaxDocObject*) {});
        requestRedraw(0);
        endEdit(true);
    }
    return true;
}

bool GenRemoveOutliersScanLinesCmd::execute() {
    {
        BusyIndicator busy(translated("Removing outliers..."));
        runOnEveryObject<IPointLineOutlierRemover>(*this, [](INaxDocObject*) {});
        requestRedraw(0);
        endEdit(true);
    }
    return true;
}

bool GenShadeScanLinesCmd::execute() {
    {
        BusyIndicator busy(translated("Shading points..."));
        runOnEveryObject<IPointLineShader>(*this, [](INaxDocObject* object) {
            object->setDisplayStyle(LumCString::borrowed("PrimViewShadedPoints"), 1, 1);
            object->setDisplayStyle(LumCString::borrowed("PrimColorBackfacingTriangles"), 1, 1);
        });
        requestRedraw(0);
    }
    return true;
}
