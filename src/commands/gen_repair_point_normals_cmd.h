#pragma once
// GenRepairPointNormalsCmd ("Repair Normals", script "repair_point_normals"):
// repairs the normals of the active point objects one action at a time,
// from a panel of five buttons: recompute, automatic orientation, flip,
// orientation towards the viewer, removal. Each action applies at once to
// every active object, on its selected points when some object has a
// partial selection, through one normal repairer per object (which
// recorded a snapshot of the normals when it attached). Between actions
// the view's mouse and key events drive the host's region picking, so that
// the user selects and unselects regions; the host's select-none, undo
// and redo keys clear the selection or step through the picks.
//
// OK keeps the result (the snapshots stay in the host's history); cancel
// brings every object's normals back to their state before start, normals
// that start computed included. Objects without normals are offered a
// computation of unoriented normals at start (a yes/no question); refusing
// it means the command does not start.
//
// While a macro is recorded or played the view's events are ignored; the
// last action applied while recording is what the script records.

#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"

class INaxPickingCmd;
class IPointNormalRepairer;

class GenRepairPointNormalsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The actions: the ids of their buttons and the values of the script
    // parameter "action".
    static constexpr int kRecompute = 0;
    static constexpr int kFlip = 1;
    static constexpr int kOrientToView = 2;
    static constexpr int kAutoOrient = 3;
    static constexpr int kRemove = 4;

    // The host's events this command acts on besides forwarding them.
    static constexpr int kSelectNoneEvent = 259;
    static constexpr int kUndoEvent = 294;
    static constexpr int kRedoEvent = 295;

    GenRepairPointNormalsCmd();
    // Lets go of the picking command and the repairers.
    ~GenRepairPointNormalsCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenRepairPointNormalsCmd"; }

    // No command running, the active objects are points and not all empty.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    // Enables the buttons that apply to the objects as they are now and
    // shows the prompt of the region picking in the status bar.
    void refresh() override;
    bool ok() override;
    bool cancel() override;
    // Puts back the status-bar text of before start; lets go of the
    // repairers.
    void finish() override;

    // A button press applies its action.
    void onToggle(int id, int state) override;
    void onMouseDown(IGuiEvent* event) override;
    void onMouseMove(IGuiEvent* event) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    // Applies the action of "action" when it is 0 to 4; any other value
    // (-1: none, what a recording without an action stores) applies
    // nothing. Answers how the run ended. An action whose button is greyed
    // on the objects shows why as an error and answers false, so that the
    // command is cancelled.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    // Records the last action applied while recording ("action", -1 when
    // none).
    bool recordScript(IScriptArgs* arguments) override;

private:
    // What the buttons depend on, over the active objects.
    struct Objects {
        bool partial = false;  // partialSelection()
        bool normals = false;  // some object has normals
        bool oriented = true;  // every object that counts (those with
                               // selected points when partial) has
                               // oriented normals
    };
    Objects objectsNow();
    // Recompute always; Flip with oriented normals; Orient to View and
    // Auto Orient with normals, oriented ones when partial; Remove with
    // normals.
    static bool isButtonEnabled(int id, const Objects& now);
    // The error naming the greyed button of action `id` and why.
    void showGreyedMessage(int id);
    // Some object has selected points, but not all of its live points.
    bool partialSelection();
    void applyAction(int id);
    // Computes missing normals of object i with a normal calculator; false
    // when the computation failed or was cancelled.
    bool computeNormals(int i);
    // Colours the back faces of the objects whose normals are oriented,
    // redraws, and with `withRefresh` refreshes the buttons.
    void refreshDisplay(bool withRefresh);
    // The picking command, made on first use; null when the host has none.
    INaxPickingCmd* picker(bool create);

    OperationList<IPointNormalRepairer> repairers_;
    bool recording_ = false;
    bool playing_ = false;
    bool passive_ = false;
    int action_ = -1;
    IPtr<INaxPickingCmd> picker_;
};
