/*
 * Two immediate commands share one execute and differ in a constant Kind record that supplies
 * their texts, script name and fitting method. The constructor keeps a reference to that record,
 * and execute calls the chosen method on the selected bits of each object that has points. One
 * success flag runs through the loop and then decides whether a message appears, how the edit is
 * closed and what the command answers.
 */
#include "commands/gen_fit_to_prim_cmds.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_points.h"
#include "tools/ipoint_component_modifier.h"

namespace {

constexpr const char kFitToPrimSource[] = "gen/genfittoprimcmds";

// Has to outlive the commands made with it, because kind_ is a reference and not a copy; static
// storage ensures that. The last value switches on the phase step of execute, which the cylinder
// record leaves off.
const GenFitToPrimCmd::Kind kPlane = {"Fit to Plane",
                                      "fit_to_plane",
                                      "Performing fit to plane operation...",
                                      "Can't fit points to plane.",
                                      &IPointComponentModifier::flattenSubset,
                                      true};

const GenFitToPrimCmd::Kind kCylinder = {"Fit To Cylinder",
                                         "fit_to_cylinder",
                                         "Performing fit to cylinder operation...",
                                         "Can't fit points to cylinder.",
                                         &IPointComponentModifier::projectSubset,
                                         false};

}  // namespace

GenFitToPrimCmd::GenFitToPrimCmd(const Kind& kind) : kind_(kind) {
    setText(translated(kind.displayName));
    setStateWord(0);
}

bool GenFitToPrimCmd::queryInterface(const char* name, void* context, bool flag) {
    // The cast picks the IScriptable part of the object, whose address can differ from this under
    // virtual inheritance.
    return matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenFitToPrimCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && !state->flag("recordingMacro") &&
           !state->flag("sectionCurrent") && state->flag("singleObjectActive") &&
           state->activeTypeIs("Point") && !state->flag("allObjectsEmpty") &&
           state->flag("anyObjectsSelected");
}

bool GenFitToPrimCmd::execute() {
    BusyIndicator busy(translated(kind_.busyText));
    SPtr<IPhaseService> phases;
    // A phase service that cannot be had is reported through naxAssert but leaves the success flag
    // alone, since that flag is set up only afterwards.
    if (kind_.bindsPhase) {
        phases = phaseService();
        if (phases)
            phases->pointPhase();
        else
            naxAssert("thePhaseService", kFitToPrimSource, __LINE__);
    }
    bool ok = true;
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points) continue;
        IPtr<IPointComponentModifier> modifier = createByName<IPointComponentModifier>();
        if (!modifier) {
            // A modifier that cannot be created counts as a failed fit, so later objects are not
            // fitted either.
            ok = false;
            continue;
        }
        modifier->attach(points);
        // The flag latches: with three point objects and a failing second fit, the first has been
        // fitted, the second sets false, and the third is attached but its fit is never called.
        if (ok) ok = (modifier.get()->*kind_.fit)(points->selectedBits());
    }
    if (!ok) {
        SPtr<IGuiSimpleDlg> messages;
        if (messages)
            messages->showMessage(IGuiSimpleDlg::kError, translated(kind_.failureMessage),
                                  LumWString::space(), 0, 0, 0);
    }
    requestRedraw(0);
    endEdit(ok);
    return ok;
}

IScriptCommand* GenFitToPrimCmd::declareScript() {
    ScriptDeclaration script(kind_.scriptName);
    return script.command();
}

bool GenFitToPrimCmd::runScript(IScriptArgs*, int, int) {
    return executeCommand();
}

GenFitToPlaneCmd::GenFitToPlaneCmd() : GenFitToPrimCmd(kPlane) {}

bool GenFitToPlaneCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           GenFitToPrimCmd::queryInterface(name, context, flag);
}

GenFitToCylinderCmd::GenFitToCylinderCmd() : GenFitToPrimCmd(kCylinder) {}

bool GenFitToCylinderCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           GenFitToPrimCmd::queryInterface(name, context, flag);
}
