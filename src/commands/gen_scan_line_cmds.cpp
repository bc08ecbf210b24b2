/*
 * Commands that clean, shade, split or mesh the scan lines of the active point objects, going
 * through the objects one by one with a new tool for each. Cleaning, outlier removal and shading
 * share one walk that attaches the tool, runs it and then hands the object to a callback.
 * Splitting and meshing have loops of their own, because they build new document objects from the
 * tool's result and hide the source. An object that a tool cannot serve is passed over without
 * ending the command.
 */
#include "commands/gen_scan_line_cmds.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "data/arrays/dyn_array.h"
#include "frame/query_context.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_object_builder.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_line_tools.h"

namespace {

// Runs a new tool of interface T over the point set of every object.
template <class T, class After>
void runOnEveryObject(CompBaseCmdInt& command, After after) {
    // Object numbers start at 1. The tool must be attached before it runs, and its result is not
    // looked at: the callback follows each run, but is not called for objects skipped for want of
    // points or a tool.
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

// The deleting commands: the walk under the busy text, a redraw, the edit
// ended.
template <class T>
bool deleteOnEveryObject(CompBaseCmdInt& command, const char* busyText) {
    {
        // The busy text stays up until the edit has been ended, as the indicator lives to the end
        // of this block. The callback is empty because nothing is left to do per object.
        BusyIndicator busy(translated(busyText));
        runOnEveryObject<T>(command, [](INaxDocObject*) {});
        requestRedraw(0);
        command.endEdit(true);
    }
    return true;
}

bool GenCleanScanLinesCmd::execute() {
    return deleteOnEveryObject<IPointLineCleaner>(*this, "Cleaning points...");
}

bool GenRemoveOutliersScanLinesCmd::execute() {
    return deleteOnEveryObject<IPointLineOutlierRemover>(*this, "Removing outliers...");
}

bool GenShadeScanLinesCmd::execute() {
    {
        BusyIndicator busy(translated("Shading points..."));
        runOnEveryObject<IPointLineShader>(*this, [](INaxDocObject* object) {
            // Set from the callback, so objects that were skipped keep their display style.
            object->setDisplayStyle(LumCString::borrowed("PrimViewShadedPoints"), 1, 1);
            object->setDisplayStyle(LumCString::borrowed("PrimColorBackfacingTriangles"), 1, 1);
        });
        requestRedraw(0);
    }
    return true;
}

bool GenSplitScanLinesCmd::execute() {
    // The service pointer is kept for the whole method, since phase is a bare pointer obtained
    // through it. Without a service, phase is null and is handed to the builder as such.
    SPtr<IPhaseService> phases = phaseService();
    INaxUnknown* phase = phases ? phases->pointPhase() : nullptr;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* object = this->object(i);
        INaxPoints* points = iNaxPoints(object);
        IPtr<IPointLineSplitter> splitter = createByName<IPointLineSplitter>();
        if (!points || !splitter) continue;
        splitter->initialize();
        DynArray<INaxPoints*> parts;
        // A false answer leaves the object visible and makes no new ones.
        if (splitter->split(points, parts)) {
            const std::string source = object->objectName().utf8();
            for (int j = 1; j <= parts.count(); ++j) {
                SPtr<INaxObjectBuilder> builder;
                if (!builder) break;
                builder->setSourceId(object->intProperty(LumCString::borrowed("Id"), 0));
                // The parts of an object named "Scan" become "Scan/1", "Scan/2" and so on, counted
                // from 1 like the array.
                const std::string name = source + "/" + std::to_string(j);
                builder->create(phase, LumWString::fromUtf8(name.c_str()), 1);
                builder->setGeometry(parts[j]);
                builder->commit(1);
            }
            object->setVisible(0);
        }
        // The array holds bare pointers that this method must release. The loop stands outside the
        // branch above, so parts are also let go when the split answered false or no builder could
        // be had.
        for (int j = 1; j <= parts.count(); ++j)
            parts[j]->release();
    }
    // Objects of a single scan stay as they are.
    return true;
}

GenMeshScanLinesCmd::GenMeshScanLinesCmd() {
    setText(translated("Mesh Scan Lines"));
}

bool GenMeshScanLinesCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenMeshScanLinesCmd::isEnabled(IComponentCommandState* state) {
    // The scan-line flag is not asked: the work skips objects without lines.
    return state && !state->flag("inCommand") && state->activeTypeIs("Point");
}

void GenMeshScanLinesCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    struct FieldSpec {
        const char* name;
        int id;
        double min, max, step, value;
    };
    // Each row gives name, id, minimum, maximum, step and starting value: Filter runs from 0 to 90
    // in steps of 1 and starts at 75. A new field needs a row here and a read in ok.
    static constexpr FieldSpec kFields[] = {{"Smooth", kSmooth, 1, 100, 0.1, 3},
                                            {"Filter", kFilter, 0, 90, 1, 75},
                                            {"Sample", kSample, 0, 10, 0.01, 1.5},
                                            {"Overlap", kOverlap, 0, 10, 0.01, 0.5}};
    builder->beginGroup(1, LumWString::empty(), 1);
    for (const FieldSpec& field : kFields) {
        builder->addEdit({LumCString::borrowed(field.name), field.id}, translated(field.name), 3, 1,
                         2, 0, 0, 0);
        builder->setRange(field.id, field.min, field.max, field.step, 4, 0);
        builder->setDouble(field.id, field.value, 0);
    }
    builder->endGroup();
    builder->showControl(kApplyButtonId, 0);
}

bool GenMeshScanLinesCmd::ok() {
    BusyIndicator busy(translated("Meshing points..."));
    IGuiDialogBuilder* d = dialog();
    if (!d) return true;
    const double smooth = d->getDouble(kSmooth);
    // The dialog holds degrees and the mesher is given radians: 75 becomes about 1.309.
    const double filter = d->getDouble(kFilter) * 3.141592653589793 / 180;
    const double sample = d->getDouble(kSample);
    const double overlap = d->getDouble(kOverlap);
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* object = this->object(i);
        INaxPoints* points = iNaxPoints(object);
        // This test does the work that isEnabled leaves out, so a mixed selection meshes the
        // objects with lines and passes over the rest.
        if (!points || !points->hasScanLines()) continue;
        IPtr<IPointLineMesher> mesher = createByName<IPointLineMesher>();
        if (!mesher) continue;
        mesher->attach(points);
        // The IPtr lets go of the mesh on each way out of this pass, including the one where no
        // builder is available.
        IPtr<INaxUnknown> mesh(mesher->run(smooth, filter, sample, overlap));
        // Leaving here comes before the source is hidden, so an object that gave no mesh stays
        // visible.
        if (!mesh) continue;
        SPtr<INaxObjectBuilder> builder;
        if (!builder) continue;
        SPtr<IPhaseService> phases = phaseService();
        builder->create(phases ? phases->polygonPhase() : nullptr, object->objectName(), 1);
        builder->setGeometry(mesh.get());
        // The mesh takes the source's name, and commit may answer null, so the style is changed
        // only on an object that was made.
        if (INaxDocObject* made = builder->commit(1))
            made->setDisplayStyle(LumCString::borrowed("PrimColorBackfacingTriangles"), 0, 1);
        object->setVisible(0);
    }
    // Lines that give no triangle (a Filter angle of 0 keeps none, passes
    // of one line, lines without points) leave their object as it is.
    return true;
}
