#pragma once
// GenSmoothScanLinesCmd, "Smooth Scanlines": smooths the points of every
// active point object along its scan lines with a preview. Start makes one
// smoother ("IPointLineSmoother") per object, which takes an undo snapshot
// of the positions; each Apply smooths the points as they are now with the
// dialog's factor ("Smooth", 1..100, 3 at first); OK hands each snapshot to
// its object's history (one undo step per object for all applies), Cancel
// puts the positions from start back; finish lets the smoothers go.
// Enabled on point objects, whether they have scan lines or not: an object
// without them is left as it is. Not scriptable.

#include "data/arrays/dyn_array.h"
#include "frame/comp_base_cmd_int.h"

class IPointLineSmoother;

class GenSmoothScanLinesCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kSmooth = 0;

    GenSmoothScanLinesCmd();
    ~GenSmoothScanLinesCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSmoothScanLinesCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    int smootherCount() const { return smoothers_.count(); }

private:
    void releaseAll();

    DynArray<IPointLineSmoother*> smoothers_;  // one reference each
};
