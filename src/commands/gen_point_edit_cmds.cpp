/*
 * Immediate edits on point objects, which either erase points by selection or compute, reverse or
 * remove normals. The concrete commands are thin: they choose an enabled test and hand one of two
 * shared walks, for erasing or for normals, the part that differs. Shading has a loop of its own,
 * because it may have to compute normals and can stop early. Normals are snapshotted before they
 * are touched, and each command closes its edit once, after its walk, so one run over many objects
 * ends as one edit.
 */
#include "commands/gen_point_edit_cmds.h"

#include <algorithm>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_object_iter.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_eraser.h"
#include "tools/ipoint_normal_calculator.h"

namespace {

// Whether a live point of the set has a normal that is not zero. The
// calculator leaves a zero normal where no plane fits the point's
// neighbourhood: a point alone, points on one line.
bool anyPointHasNormal(INaxPoints* points) {
    RealPArray* normals = points->normals();
    if (!normals) return false;
    const BitVector* deleted = points->deletedBits();
    // Indices start at 1, and the smaller of the two sizes bounds the loop, so neither a short
    // normal array nor surplus entries are read past the end. With 10 points and 8 normals, points
    // 9 and 10 are not looked at.
    const int count = std::min(points->pointCount(), normals->size());
    for (int i = 1; i <= count; ++i) {
        if (deleted && deleted->isSet(i)) continue;
        double n[3] = {0.0, 0.0, 0.0};
        if (normals->getDoubles(i, n) && (n[0] != 0.0 || n[1] != 0.0 || n[2] != 0.0)) return true;
    }
    return false;
}

}  // namespace

// The script name is kept as a pointer, not copied, so it must outlive the command; the string
// literals passed by the derived classes do.
GenPointEditCmd::GenPointEditCmd(const char* displayName, const char* scriptName)
    : scriptName_(scriptName) {
    setText(translated(displayName));
    setStateWord(0);
}

bool GenPointEditCmd::queryInterface(const char* name, void* context, bool flag) {
    // The cast hands out the address of the IScriptable part, which differs from the address of
    // the command itself as it is a separate base. Names not matched here fall through to the base
    // class.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

IScriptCommand* GenPointEditCmd::declareScript() {
    ScriptDeclaration script(scriptName_);
    return script.command();
}

bool GenPointEditCmd::runScript(IScriptArgs*, int, int) {
    return executeCommand();
}

bool GenPointEditCmd::recordScript(IScriptArgs*) {
    return true;
}

// An existing selection decides the matter by object type alone; the macro manager is asked only
// when nothing is selected.
bool GenPointEditCmd::selectionTest(IComponentCommandState* state) {
    if (!state || state->flag("inCommand") || state->flag("sectionCurrent")) return false;
    if (state->flag("anyObjectsSelected")) return state->activeTypeIs("Point");
    SPtr<IMacroMgr> macros;
    return macros && macros->isActive(1) && state->activeTypeIs("Point");
}

bool GenPointEditCmd::pointTest(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("sectionCurrent") &&
           state->activeTypeIs("Point");
}

bool GenPointEditCmd::anyActive(IComponentCommandState* state, bool (*has)(INaxPoints*)) {
    if (!state) return false;
    bool any = false;
    if (INaxObjectIter* walk = state->activeObjects()) {
        for (INaxDocObject* object = walk->first(); object; object = walk->next()) {
            INaxPoints* points = iNaxPoints(object);
            // The call to `has` stands left of the `||`, so it still runs once `any` is true;
            // swapping the operands would skip the remaining objects.
            any = (points && has(points)) || any;
        }
    }
    return !state->flag("inCommand") && !state->flag("sectionCurrent") && any;
}

// The inner block ends the busy indicator before the redraw is requested and the edit is closed.
void GenPointEditCmd::erasePoints(bool keep, const char* busyText) {
    {
        BusyIndicator busy(translated(busyText));
        for (int i = 1; i <= objectCount(); ++i) {
            INaxDocObject* object = this->object(i);
            INaxPoints* points = iNaxPoints(object);
            if (!points) continue;
            IPtr<IPointEraser> eraser = createByName<IPointEraser>();
            if (!eraser) continue;
            eraser->attach(points);
            // The eraser follows the object's own history setting, so an object that keeps no
            // history gets no undo step. This has to be set before the erase call.
            eraser->setRecordHistory(points->historyEnabled());
            eraser->erase(keep, nullptr);
            object->endChange(0);
            objectChanged(object, 0);
        }
    }
    requestRedraw(0);
    endEdit(true);
}

// Neither redraws nor ends the edit: each caller must do both afterwards. The snapshot has to
// precede `edit`, or undo would restore the normals already changed. `edit` is a plain function
// pointer, so only lambdas without captures can be passed.
void GenPointEditCmd::editNormals(void (*edit)(INaxPoints*)) {
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* object = this->object(i);
        INaxPoints* points = iNaxPoints(object);
        if (!points) continue;
        recordNormalsSnapshot(points);
        edit(points);
        objectChanged(object, 0);
    }
}

bool GenCropCmd::execute() {
    erasePoints(true, "Performing crop operation...");
    return true;
}

bool GenDeleteCmd::execute() {
    erasePoints(false, "Performing delete operation...");
    return true;
}

bool GenShadePointsCmd::execute() {
    BusyIndicator busy(translated("Calculating point normals..."), 1);
    LumProgressSplit parts(objectCount());
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* object = this->object(i);
        INaxPoints* points = iNaxPoints(object);
        // An object without a point has no normal to compute or show.
        if (!points || points->liveCount() == 0) continue;
        // Taken before the test for existing normals, so that undo can return an object without
        // normals to that state after the computation below.
        recordNormalsSnapshot(points);
        if (!points->hasNormals()) {
            IPtr<IPointNormalCalculator> calculator = createByName<IPointNormalCalculator>();
            // A failed or cancelled computation has taken its normals back.
            if (!calculator || !calculator->attach(points) ||
                !calculator->computeNormals(true, true))
                break;
            // Where no point found neighbours a plane fits through, the
            // object keeps no normals: it stays as it was, unshaded.
            if (!anyPointHasNormal(points)) {
                // Normals that are all zero would still count as present, and a later run would
                // skip computing them. For example, three points on one line get three zero
                // normals, which are dropped here; a single usable normal is enough to keep the
                // whole set.
                points->dropNormals();
                parts.step();
                continue;
            }
        }
        object->setDisplayStyle(LumCString::borrowed("PrimViewShadedPoints"), 1, 1);
        objectChanged(object, 0);
        // Each object's computation reports into a part of its own.
        parts.step();
    }
    requestRedraw(0);
    endEdit(true);
    parts.finish();
    return true;
}

// Makes the same edit as the removal of unoriented normals further down; the two differ in their
// enabled test, as this one does not ask whether normals exist.
bool GenUnshadePointsCmd::execute() {
    editNormals([](INaxPoints* points) { points->dropNormals(); });
    requestRedraw(0);
    endEdit(true);
    return true;
}

bool GenFlipPointNormalsCmd::isEnabled(IComponentCommandState* state) {
    return anyActive(state, hasOrientedNormals);
}

bool GenFlipPointNormalsCmd::execute() {
    editNormals([](INaxPoints* points) { points->flipNormals(1); });
    endEdit(true);
    requestRedraw(0);
    return true;
}

bool GenRemoveOrientedPointNormalsCmd::isEnabled(IComponentCommandState* state) {
    return anyActive(state, hasOrientedNormals);
}

// Goes through a different call than the plain removal, so what happens to normals that are not
// oriented is decided by the point object.
bool GenRemoveOrientedPointNormalsCmd::execute() {
    editNormals([](INaxPoints* points) { points->removeOrientedNormals(); });
    requestRedraw(0);
    endEdit(true);
    return true;
}

bool GenRemoveUnorientedPointNormalsCmd::isEnabled(IComponentCommandState* state) {
    return anyActive(state, [](INaxPoints* points) { return points->hasNormals(); });
}

// Drops the whole set of normals, oriented ones included, since the enabled test only asks whether
// an object has normals at all.
bool GenRemoveUnorientedPointNormalsCmd::execute() {
    editNormals([](INaxPoints* points) { points->dropNormals(); });
    requestRedraw(0);
    endEdit(true);
    return true;
}
