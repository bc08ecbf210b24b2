#pragma once
// Two diagnostic commands on point objects.
//
// GenReloadPointsCmd, "Reload Points" (dialog only): brings the single
// active point object to about "Target" points through the reload sampler
// ("IPointReloadSampler"), which keeps every occupied cell of a grid over
// the points and spreads the rest evenly. The target ranges over 0 .. the
// live points in steps of 1000 and starts at a quarter of them; the
// sampler takes a target of 0 as 1 (about one point is kept); a target
// that keeps every point leaves the object as it is.
// The deleted and selected bits are recorded in the
// object's history first, so undo brings the points back; the sample ratio
// the sampler scales lets Reload Scans bring them back from the file.
//
// GenMergePointsDebugCmd, "Merge Points Debug" (immediate): computes the
// normals of the active point objects that have none, merges them through
// the data selector ("IPointDataSelector", match distance 1 % of the
// container's measure 1) into one new point object "Merged" and hides the
// sources. When the host makes no point object the sources are shown
// again, a message says so and the command answers false.

#include "frame/comp_base_cmd_int.h"

class GenReloadPointsCmd : public virtual CompBaseCmdInt {
public:
    static constexpr int kTarget = 0;
    static constexpr int kTargetStep = 1000;

    GenReloadPointsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenReloadPointsCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // False when the current object has no point set.
    bool start() override;
    bool ok() override;
    bool cancel() override { return true; }
    void finish() override {}
};

class GenMergePointsDebugCmd : public virtual CompBaseCmdInt {
public:
    GenMergePointsDebugCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenMergePointsDebugCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    bool execute() override;
};
