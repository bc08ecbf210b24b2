/*
 * Lets the user repair point normals one button press at a time, with the changes held open until
 * OK or cancel. start attaches a repairer to each point object and, if the user agrees, computes
 * missing normals; buttons and scripts then both reach applyAction, which runs the repairers on
 * whole objects or on the selected points. After an action or a selection change, refresh reads
 * the objects again and decides which buttons can be pressed. OK commits the repairers, cancel has
 * them take their work back, and finish releases them. Mouse and other events feed a picking
 * command, except while a macro is recorded or played.
 */
#include "commands/gen_repair_point_normals_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_event.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/igui_status_bar.h"
#include "host_api/igui_theme_mgr.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_picking_cmd.h"
#include "host_api/inax_points.h"
#include "host_api/iscript_factory.h"
#include "host_api/iupdate_gui.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_normal_calculator.h"
#include "tools/ipoint_normal_repairer.h"

namespace {

// Handed to naxAssert as the source name when a host service is missing.
constexpr const char kRepairPointNormalsSource[] = "genpointnormalscmd";

// One row per button. The table drives the button layout, the enabling in refresh, the busy text
// and the label in the greyed-out message, so a new action needs a row here.
struct Action {
    int id;
    const char* label;
    const char* key;
    const char* busyText;
};

// In the order of the buttons.
constexpr Action kActions[] = {
    {GenRepairPointNormalsCmd::kRecompute, "Recompute Normals", "Recompute",
     "Recomputing normals..."},
    {GenRepairPointNormalsCmd::kAutoOrient, "Auto Orient Normals", "MakeOriented",
     "Orienting normals..."},
    {GenRepairPointNormalsCmd::kFlip, "Flip Normals", "Flip", "Flipping normals..."},
    {GenRepairPointNormalsCmd::kOrientToView, "Orient Normals to View", "OrientToView",
     "Orienting normals to view..."},
    {GenRepairPointNormalsCmd::kRemove, "Remove Normals", "RemoveNormals", "Remove normals..."},
};

// An id that is not in the table falls back to the first row, so the result is a valid reference
// for whatever id is passed; onToggle filters ids before they get here.
const Action& actionOf(int id) {
    for (const Action& action : kActions)
        if (action.id == id) return action;
    return kActions[0];
}

// Relies on the action ids being contiguous, with kRecompute the lowest and kRemove the highest.
// The value -1, used for no action, falls outside the range.
bool isAction(int id) {
    return id >= GenRepairPointNormalsCmd::kRecompute && id <= GenRepairPointNormalsCmd::kRemove;
}

void updateGui() {
    SPtr<IUpdateGui> gui;
    if (gui) gui->update(0);
}

}  // namespace

GenRepairPointNormalsCmd::GenRepairPointNormalsCmd() {
    setText(translated("Repair Normals"));
}

GenRepairPointNormalsCmd::~GenRepairPointNormalsCmd() = default;

bool GenRepairPointNormalsCmd::queryInterface(const char* name, void* context, bool flag) {
    // IScriptable is a separate base, so its name needs a cast of its own: the context must
    // receive the pointer to that base and not to the command.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenRepairPointNormalsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           !state->flag("allObjectsEmpty");
}

void GenRepairPointNormalsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString::empty(), 1);
    for (const Action& action : kActions)
        builder->addPushButton({LumCString::borrowed(action.key), action.id},
                               translated(action.label), 1);
    builder->endGroup();
    // Every action applies at once: no Apply button.
    builder->showControl(kApplyButtonId, false);
}

bool GenRepairPointNormalsCmd::start() {
    SPtr<IMacroMgr> macros;
    recording_ = macros && macros->isRecording(1);
    playing_ = macros && macros->check(1);
    // Recording and playback both make the command passive: the mouse and event handlers then
    // return at once, so the selection cannot be changed through them.
    passive_ = recording_ || playing_;
    action_ = -1;

    const int n = objectCount();
    bool compute = false;
    // The loop stops at the first object without normals, so the question is put once however many
    // such objects there are.
    for (int i = 1; i <= n && !compute; ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points || points->hasNormals()) continue;
        SPtr<IGuiSimpleDlg> messages;
        // Yes is the preset answer: if the dialog service is missing, the assertion is raised and
        // the normals are computed without asking.
        int answer = IGuiSimpleDlg::kYes;
        if (messages)
            answer = messages->showMessage(
                IGuiSimpleDlg::kQuestion,
                translated("Compute unoriented normals for data without\nany normal information?"),
                LumWString::space(), 0, 0, 0);
        else
            naxAssert("theSimpleDlg", kRepairPointNormalsSource, __LINE__);
        // A refusal ends start before a repairer is attached or a normal is changed.
        if (answer != IGuiSimpleDlg::kYes) return false;
        compute = true;
    }

    // Attaching records each object's normals as they are before anything
    // else, so that cancel also takes back the normals computed below.
    repairers_.releaseAll();
    for (int i = 1; i <= n; ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        IPtr<IPointNormalRepairer> repairer;
        if (points) {
            repairer = createByName<IPointNormalRepairer>();
            if (repairer && !repairer->attach(points)) repairer.release();
        }
        // A slot is appended even when the object has no points or the repairer would not attach.
        // This keeps repairers_.at(i) and object(i) on the same object; skipping the empty slots
        // would shift the later ones.
        repairers_.append(repairer.get());
    }

    if (compute) {
        BusyIndicator busy(translated("Computing normals..."), 1);
        LumProgressSplit split(n);
        for (int i = 1; i <= n; ++i) {
            INaxPoints* points = iNaxPoints(object(i));
            if (points && !points->hasNormals()) {
                if (!computeNormals(i)) {
                    repairers_.releaseAll();
                    return false;
                }
                objectChanged(object(i), 0);
            }
            // Stepped for skipped objects too, because the split was made for n parts.
            split.step();
        }
    }

    for (int i = 1; i <= n; ++i)
        if (INaxDocObject* o = object(i))
            o->setDisplayStyle(LumCString::borrowed("PrimViewShadedPoints"), 1, 1);
    requestRedraw(0);

    SPtr<IGuiStatusBar> statusBar;
    if (statusBar) {
        LumWString shown;
        statusBar->text(shown);
        // Saves the current text under this command as the key. It must come before refresh, which
        // replaces the text under the same key, and finish pops it again.
        statusBar->push(this, shown);
    } else {
        naxAssert("theStatusBar", kRepairPointNormalsSource, __LINE__);
    }
    refresh();
    return true;
}

// Takes the 1-based object index. False means that no calculator could be made, that it would not
// attach or that the computation failed; start gives up on that answer, while applyAction skips
// the object.
bool GenRepairPointNormalsCmd::computeNormals(int i) {
    IPtr<IPointNormalCalculator> calculator = createByName<IPointNormalCalculator>();
    INaxPoints* points = iNaxPoints(object(i));
    return calculator && calculator->attach(points) && calculator->computeNormals(true, true);
}

// True once one object has some but not all of its live points selected. With 100 live points, 40
// selected is partial, while 0 or 100 is not. One object fully selected beside another with
// nothing selected is therefore not partial, and actions then work on both as a whole.
bool GenRepairPointNormalsCmd::partialSelection() {
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points) continue;
        const int selected = points->selectedCount();
        if (selected > 0 && selected < points->liveCount()) return true;
    }
    return false;
}

GenRepairPointNormalsCmd::Objects GenRepairPointNormalsCmd::objectsNow() {
    Objects now;
    // Set before the loop, which uses it to decide which objects count.
    now.partial = partialSelection();
    for (int i = 1; i <= objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(object(i));
        if (!points) continue;
        if (points->hasNormals()) now.normals = true;
        // With a partial selection, objects without selected points are ignored for the
        // orientation. If A has 40 of 100 points selected and B has none, only A decides whether
        // the normals count as oriented.
        const bool counts = !now.partial || points->selectedCount() > 0;
        if (counts && !hasOrientedNormals(points)) now.oriented = false;
    }
    return now;
}

// Depends only on its arguments, so that refresh can ask it for each button from one reading of
// the objects. showGreyedMessage explains the same conditions in words and must follow a change
// made here.
bool GenRepairPointNormalsCmd::isButtonEnabled(int id, const Objects& now) {
    switch (id) {
        case kRecompute:
            // Needs no normals, since applyAction computes missing ones before it recomputes.
            return true;
        case kFlip:
            return now.normals && now.oriented;
        case kOrientToView:
        case kAutoOrient:
            // Whole objects can be oriented from any state, but a part can be oriented only when
            // the normals it belongs to are oriented already.
            return now.normals && (!now.partial || now.oriented);
        default:
            return now.normals;
    }
}

// Has to run after whatever changes the selection or the normals: the button states set here are
// also what runScript checks before it lets an action through.
void GenRepairPointNormalsCmd::refresh() {
    const Objects now = objectsNow();
    SPtr<IGuiThemeMgr> theme;
    if (!theme) naxAssert("theThemeMgr", kRepairPointNormalsSource, __LINE__);
    if (IGuiDialogBuilder* d = dialog()) {
        for (const Action& action : kActions)
            d->setEnabled(action.id, isButtonEnabled(action.id, now), kAnyControlState);
    }
    SPtr<IGuiStatusBar> statusBar;
    if (!statusBar) return;
    // The slots match %1 to %6 of the prompt in order, so texts[5] is %6. A slot whose service is
    // missing stays an empty text and the prompt is still shown.
    LumWString texts[6];
    if (theme) {
        theme->mouseButtonText(texts[0], 0);
        theme->mouseButtonText(texts[1], 1);
        theme->actionKeyText(texts[2], "Clear All", 1);
        theme->actionKeyText(texts[3], "Undo", 1);
        theme->actionKeyText(texts[4], "Redo", 1);
    }
    SPtr<IUpdateGui> gui;
    if (gui) gui->promptText(texts[5]);
    LumWString prompt;
    translateMessage(prompt,
                     "%1: Select region | %2: Unselect region | %3: Clear all | %4: Undo | %5: "
                     "Redo | %6",
                     6, texts);
    statusBar->setText(this, prompt);
}

void GenRepairPointNormalsCmd::applyAction(int id) {
    // Read once before the loop, so that each repairer works with the same scope even if an action
    // changes what is selected.
    const bool selectedOnly = partialSelection();
    const Action& action = actionOf(id);
    {
        BusyIndicator busy(translated(action.busyText));
        const int count = repairers_.count();
        // These three share a loop with progress steps and can meet objects without normals. Flip
        // and remove take the plain loop below and compute nothing.
        if (id == kRecompute || id == kAutoOrient || id == kOrientToView) {
            SPtr<IGenGfxService> graphics;
            LumProgressSplit split(count);
            for (int i = 1; i <= count; ++i) {
                IPointNormalRepairer* repairer = repairers_.at(i);
                INaxPoints* points = iNaxPoints(object(i));
                // An object whose missing normals cannot be computed is
                // skipped; the others are repaired.
                const bool ready =
                    repairer && points &&
                    (id == kOrientToView || points->hasNormals() || computeNormals(i));
                // For orienting to the view, ready needs only a repairer and a point set: missing
                // normals are not computed, unlike for the other two actions.
                if (ready) {
                    if (id == kRecompute) {
                        repairer->recomputeNormals(selectedOnly);
                    } else if (id == kAutoOrient) {
                        repairer->orientConsistently(selectedOnly);
                    } else {
                        // The view axis (towards the viewer) in the object's
                        // coordinates.
                        const Matrix4 view =
                            graphics ? graphics->viewTransform(2, 5, object(i), -1) : Matrix4();
                        // Worked out anew for each object, because the view transform is asked for
                        // per object and the same view can give different directions in different
                        // objects.
                        const NaxVector axis = view.transformVector(NaxVector(0.0, 0.0, 1.0));
                        const double direction[3] = {axis.x, axis.y, axis.z};
                        repairer->orientTowards(selectedOnly, direction);
                    }
                    objectChanged(object(i), 0);
                }
                split.step();
            }
            // The interface update follows the actions that can change whether an object has
            // normals at all: recompute and auto orient may compute them, remove drops them.
            // Orienting to the view and flipping leave that as it was.
            if (id != kOrientToView) updateGui();
        } else {
            for (int i = 1; i <= count; ++i) {
                IPointNormalRepairer* repairer = repairers_.at(i);
                if (!repairer) continue;
                // Flipping respects a partial selection. Removing takes no such argument, so it
                // applies to the object's normals as a whole even when only some points are
                // selected.
                if (id == kFlip)
                    repairer->flipNormals(selectedOnly);
                else
                    repairer->removeNormals();
                objectChanged(object(i), 0);
            }
            if (id == kRemove) updateGui();
        }
        // Holds one id, so a later action replaces an earlier one, and recordScript writes the
        // last.
        if (recording_) action_ = id;
    }
    // Runs after the block, when the busy indicator is gone and the repairers are done, so that
    // the display and the buttons reflect the new orientation.
    refreshDisplay(true);
}

// Back faces are coloured only where the normals are oriented, so the style is decided again for
// each object. Cancel passes false, which leaves the buttons and the prompt alone.
void GenRepairPointNormalsCmd::refreshDisplay(bool withRefresh) {
    for (int i = 1; i <= objectCount(); ++i) {
        INaxDocObject* o = object(i);
        if (!o) continue;
        const bool oriented = hasOrientedNormals(iNaxPoints(o));
        o->setDisplayStyle(LumCString::borrowed("PrimColorBackfacingTriangles"), oriented ? 1 : 0,
                           1);
    }
    requestRedraw(0);
    if (withRefresh) refresh();
}

bool GenRepairPointNormalsCmd::ok() {
    // Empty slots are passed over: an object without a repairer has nothing to commit.
    for (int i = 1; i <= repairers_.count(); ++i)
        if (IPointNormalRepairer* repairer = repairers_.at(i)) repairer->commit();
    endEdit(true);
    return true;
}

bool GenRepairPointNormalsCmd::cancel() {
    for (int i = 1; i <= repairers_.count(); ++i) {
        IPointNormalRepairer* repairer = repairers_.at(i);
        if (!repairer) continue;
        repairer->cancel();
        // Announced after the repairer has put the normals back, and before refreshDisplay reads
        // their orientation.
        objectChanged(object(i), 0);
    }
    refreshDisplay(false);
    return true;
}

void GenRepairPointNormalsCmd::finish() {
    SPtr<IGuiStatusBar> statusBar;
    if (statusBar) statusBar->pop(this);
    // The repairers have to last until here, since ok and cancel both walk through them.
    repairers_.releaseAll();
}

// Dialog buttons and runScript share this entry. Ids of other controls are ignored, which keeps
// the fallback in actionOf from running the wrong action.
void GenRepairPointNormalsCmd::onToggle(int id, int) {
    if (isAction(id)) applyAction(id);
}

// Made on first need. Mouse down and onEvent pass true; mouse move and mouse up pass false, so
// they do nothing until a picker exists. If creation gives null, the next call with true tries
// again.
INaxPickingCmd* GenRepairPointNormalsCmd::picker(bool create) {
    if (!picker_ && create) picker_ = createByName<INaxPickingCmd>();
    return picker_.get();
}

void GenRepairPointNormalsCmd::onMouseDown(IGuiEvent* event) {
    if (passive_) return;
    if (INaxPickingCmd* p = picker(true)) p->mouseDown(event);
}

void GenRepairPointNormalsCmd::onMouseMove(IGuiEvent* event) {
    if (passive_) return;
    if (INaxPickingCmd* p = picker(false)) p->mouseMove(event);
}

void GenRepairPointNormalsCmd::onMouseUp(IGuiEvent* event) {
    if (passive_) return;
    if (INaxPickingCmd* p = picker(false)) p->mouseUp(event);
    // The drag may have changed the selection, and with it whether it is partial, so the buttons
    // are worked out again.
    refresh();
}

void GenRepairPointNormalsCmd::onEvent(IGuiEvent* event) {
    if (passive_) return;
    // The picker sees the event first; the codes below are then handled for the objects whether or
    // not a picker could be made.
    if (INaxPickingCmd* p = picker(true)) p->handleEvent(event);
    const int code = event ? event->code() : 0;
    if (code == kSelectNoneEvent) {
        for (int i = 1; i <= objectCount(); ++i)
            if (INaxPoints* points = iNaxPoints(object(i))) points->clearSelection();
        notifyModelChanged();
    } else if (code == kUndoEvent || code == kRedoEvent) {
        // Undo and redo here step through the selection of each point object, not through the
        // repairs made to the normals.
        for (int i = 1; i <= objectCount(); ++i) {
            INaxDocObject* o = object(i);
            INaxPoints* points = iNaxPoints(o);
            if (!points) continue;
            if (code == kUndoEvent)
                points->undoSelection();
            else
                points->redoSelection();
            objectChanged(o, 0);
        }
    } else {
        // Other events leave the objects as they are, so the redraw and the refresh are skipped.
        return;
    }
    requestRedraw(0);
    refresh();
}

IScriptCommand* GenRepairPointNormalsCmd::declareScript() {
    ScriptDeclaration script("repair_point_normals");
    // The default of -1 is not an action, so a script that leaves the argument out makes no
    // repair. The name must match the one used in runScript and recordScript.
    script.addInt("action", 1, -1);
    return script.command();
}

bool GenRepairPointNormalsCmd::runScript(IScriptArgs* arguments, int, int) {
    if (!arguments || !beginScriptRun()) return false;
    const int action = arguments->getInt(LumCString::borrowed("action"));
    IGuiDialogBuilder* d = dialog();
    // An id outside the range makes no repair, and the run still ends normally through
    // endScriptRun.
    if (isAction(action) && d) {
        // A greyed button cannot be pressed: the run fails and names why,
        // rather than ending as if the repair had been made (the command
        // is then cancelled, which takes back the normals start computed).
        if (!d->isControlEnabled(action, kAnyControlState)) {
            showGreyedMessage(action);
            return false;
        }
        onToggle(action, 1);
    }
    return endScriptRun();
}

// Picks the reason from the present state, in the order the conditions exclude each other: no
// normals at all, then a partial selection, then normals that are not oriented. With normals
// present and 40 of 100 points selected, the second one is shown.
void GenRepairPointNormalsCmd::showGreyedMessage(int id) {
    const Objects now = objectsNow();
    const char* reason = "no active object has normals.";
    if (now.normals && now.partial)
        reason = "with part of the points selected, their normals must be oriented first.";
    else if (now.normals)
        reason = "the normals are not oriented.";
    LumWString texts[2] = {translated(actionOf(id).label), translated(reason)};
    LumWString message;
    translateMessage(message, "%1 is greyed out: %2", 2, texts);
    SPtr<IGuiSimpleDlg> messages;
    if (messages)
        messages->showMessage(IGuiSimpleDlg::kError, message, LumWString::space(), 0, 0, 0);
    else
        naxAssert("theSimpleDlg", kRepairPointNormalsSource, __LINE__);
}

bool GenRepairPointNormalsCmd::recordScript(IScriptArgs* arguments) {
    if (!arguments) return false;
    // Writes -1 if no action ran while recording, since start resets the value; playing that back
    // makes no repair.
    arguments->setInt(LumCString::borrowed("action"), action_);
    return true;
}
