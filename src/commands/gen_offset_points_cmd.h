#pragma once
// GenOffsetPointsCmd ("Offset Points", script "offset_points"): moves the
// points of the active point objects along their oriented normals by a
// signed distance, through one offset tool ("IPointOffsetter") per object.
// While the dialog is open an arrow in each object's feedback node shows
// the direction a positive offset moves its points; Flip reverses it (and
// the points already offset). Nothing moves until apply or OK: every apply
// places the points at the dialog's distance from their positions at
// start. Points the offset finds no direction for ("outliers") are deleted
// when Delete Outliers is ticked and kept otherwise; its label counts them.
//
// OK applies once more, commits every tool's undo step and ends the edit;
// cancel puts every object back as it was at start.
//
// Only objects with a point part take part: an object without one has no
// tool, no arrow and no notice (the enabled test passes such objects over).
// A script's offset that is not a finite number is refused before anything
// starts.

#include <vector>

#include "commands/operation_list.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class INaxArrow;
class IPointOffsetter;

class GenOffsetPointsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kOffset = 0;
    static constexpr int kFlip = 1;
    static constexpr int kDeleteOutliers = 2;

    GenOffsetPointsCmd();
    ~GenOffsetPointsCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenOffsetPointsCmd"; }

    // No command or section current, the active objects are points and
    // not all empty, at least one active object has a point part and every
    // one that has has oriented normals.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // The distance range 0 .. the document's measure, the tools attached
    // (each records its object and finds its boundary), the arrows shown,
    // the flip flag cleared. True.
    bool start() override;
    void refresh() override {}
    void onNumberChanged(int, double, int) override {}
    // Flip: every tool flips and every arrow turns; Delete Outliers: the
    // outliers are kept (unticked) or deleted (ticked) at once.
    void onToggle(int id, int state) override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    bool flipped() const { return flipped_; }
    // The arrow of object i (1-based), null when it has none.
    INaxArrow* arrow(int i) const;

private:
    // The outlier count in the check box's label, the objects notified.
    void updateOutlierLabel();

    OperationList<IPointOffsetter> offsetters_;
    std::vector<INaxArrow*> arrows_;  // entry i - 1 belongs to object i; the scene holds them
    bool flipped_ = false;
};
