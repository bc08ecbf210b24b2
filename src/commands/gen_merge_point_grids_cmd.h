#pragma once
// GenMergePointGridsCmd ("Combine Point Objects", script
// "merge_point_grid_objects"): combines the active ordered scans into one
// new point object without triangulating. With "Remove Overlap" only the
// best data of each place is kept (the grid data selector over the scans);
// otherwise every scan's points are appended (PointMerger::addScanPoints)
// placed by the scan's transform, optionally one cluster per scan named
// after it. "Retain Normals" keeps normals (a scan without normals gets grid
// normals first). Apply builds the new object ("Merged Points %1", %1 the
// document's counter "MergedObjectNumber") and may be pressed again (the
// earlier result goes first). OK moves the scans' datums, features and
// coordinate systems to the new object and removes the scans (or hides
// them with "Keep Original Data"); cancel removes the result and makes the
// scans active again.
//
// When nothing could be built ("Can't merge objects.", or a selection the
// user cancelled), apply leaves the scans as they were; a script run then
// answers false and the host ends it with cancel.

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"

class INaxPoints;

class GenMergePointGridsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kName = 0;
    static constexpr int kRemoveOverlap = 1;
    static constexpr int kRetainNormals = 2;
    static constexpr int kCreateClusters = 3;
    static constexpr int kKeepOriginalData = 4;

    GenMergePointGridsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenMergePointGridsCmd"; }

    // No command current, the active objects scans, at least two of them,
    // not all empty.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    void refresh() override;
    void onToggle(int id, int state) override;
    void onTextChanged(int id, const LumWString& text) override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // Whether a result of this dialog exists.
    bool applied() const { return applied_; }

private:
    // The best data of the scans as a new point set; null when the
    // selection could not run or the user cancelled it.
    IPtr<INaxPoints> selectBestData(bool retainNormals);
    // Every scan's points appended into a new point set; null when the host
    // gives no point set.
    IPtr<INaxPoints> combineScans(bool clusters, bool retainNormals);

    bool applied_ = false;
    bool confirmed_ = false;  // OK ran
};
