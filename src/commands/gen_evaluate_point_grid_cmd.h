#pragma once
// GenEvaluatePointGridCmd ("Evaluate Point Grids", dialog only): colours the
// points of every scan the command works on grey by the quality of its grid
// (PointGridEvaluator): the distance to the border of the data ("Use
// Boundary"), how squarely the scanner saw the surface ("Use Normal"),
// optionally in "Level" steps ("Quantize"). Each press of the "Execute"
// (apply) button evaluates again with the dialog's values; OK keeps the
// last colouring (cancel too). The scans as they were before the first
// press are the command's one undo step. The dialog also holds the host's "Disable Lighting"
// toggle, bound to "Accessories/Disable Lighting".

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"

class INaxToggleWidget;

class GenEvaluatePointGridCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kUseBoundary = 0;
    static constexpr int kUseNormal = 1;
    static constexpr int kQuantize = 2;
    static constexpr int kLevel = 3;

    GenEvaluatePointGridCmd();
    ~GenEvaluatePointGridCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenEvaluatePointGridCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    void finish() override;
    void onToggle(int id, int state) override;

private:
    // The level field is enabled exactly while "Quantize" is checked.
    void enableLevel();

    IPtr<INaxToggleWidget> lighting_;
    // The scans' undo step was recorded (at the first press of this run).
    bool recorded_ = false;
};
