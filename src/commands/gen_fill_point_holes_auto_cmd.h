#pragma once
// GenFillPointHolesAutoCmd ("Fill Point Holes"): closes holes in one point
// object interactively. While the command runs the view's mouse selects
// points through the host's picking command; each press of Apply fills the
// hole ringed by the selected points (at least 10) with new points, through
// a point hole filler attached at start. Every fill is a step of the
// filler's own list: the host's undo and redo keys step through the fills
// while the command is open. OK keeps the fills (one step of the object's
// history); cancel takes them all back and restores the selection of start.
//
// The command adds no controls: it enables the dialog's Apply button
// exactly when at least 10 points are selected. Not scriptable: a script
// runs it from its dialog ("dialog \"Fill Point Holes\" Apply=press").

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"

class INaxPickingCmd;
class IPointHoleFiller;

class GenFillPointHolesAutoCmd : public virtual CompBaseCmdInt {
public:
    // The fewest selected points that ring a hole.
    static constexpr int kMinimumSelection = 10;

    // The host's events this command acts on.
    static constexpr int kUndoEvent = 294;
    static constexpr int kRedoEvent = 295;
    static constexpr int kSelectNoneEvent = 259;

    GenFillPointHolesAutoCmd();
    ~GenFillPointHolesAutoCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenFillPointHolesAutoCmd"; }

    // No command running, no macro recording, no section current, exactly
    // one active object, of points, and not empty.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // Enters the host's selection state, attaches a hole filler to the
    // current object's points and takes the host's picking command.
    bool start() override;
    // Enables Apply exactly when at least 10 points are selected.
    void refresh() override;
    // Fills the hole ringed by the selection.
    void apply() override;
    bool ok() override;
    bool cancel() override;
    // Leaves the selection state; lets go of the picking command and the
    // filler.
    void finish() override;

    void onToggle(int id, int state) override;
    void onMouseDown(IGuiEvent* event) override;
    void onMouseMove(IGuiEvent* event) override;
    void onMouseUp(IGuiEvent* event) override;
    // Undo (294) and redo (295) step through the fills; 259 clears the
    // selection; 0 and 1 refresh.
    void onEvent(IGuiEvent* event) override;

private:
    // After a fill or a redo: the object's groups redrawn, its selection
    // cleared (the ring just used), Apply greyed until a new ring.
    void showFill();
    // Tells the current object its point groups' display is out of date.
    void invalidateGroups();

    IPtr<INaxPickingCmd> picker_;
    IPtr<IPointHoleFiller> filler_;
};
