#pragma once
// GenCombinePointGridsCmd ("Merge Scans", script "merge_grid_objects"):
// merges two or more ordered scans into one new surface object "Merged".
// OK runs the whole pipeline once under one busy indicator: optionally
// reload the scans' full data, smooth each scan on its grid ("Local Noise
// Reduction"), register the scans to each other ("Global Registration");
// then select the best data of the overlapping scans, sample it to the
// triangulation's spacing, smooth it as a whole ("Global Noise Reduction")
// and triangulate it with the host's point enveler. The scans' datums,
// features and coordinate systems move to the new object, and the scans go
// (or are hidden with "Keep Original Data"): they are collected (in world
// coordinates) right before the sources are prepared, held in the command's
// lists, moved into the new object right after it is built, and the lists
// are emptied by `finish` when the merge ended before that.
//
// Whether the work fits in memory is decided by merge_memory_plan. A cancel
// between the preparation steps keeps the finished steps (the command's
// undo step holds them). A cancel or failure once the sources were
// prepared for the merge gives every source back as it was before the merge
// step: nothing is removed before the new object exists. A failed or
// cancelled merge still closes the command, but a script run answers false.

#include <vector>

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"

class INaxDocObject;
class INaxGuiPersistence;
class INaxMesh;
class INaxSubObject;
class INaxTargetTriWidget;

class GenCombinePointGridsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kReload = 0;
    static constexpr int kLocalNoise = 1;
    static constexpr int kGlobalNoise = 2;
    static constexpr int kGlobalReg = 3;
    static constexpr int kMaxDeviation = 4;
    static constexpr int kMaxIterations = 5;
    static constexpr int kKeepPoints = 6;
    static constexpr int kDeleteIslands = 7;

    // Triangulation flags; the second drops small components.
    static constexpr int kEnvelFlags = 93;
    static constexpr int kEnvelFlagsDropSmall = 125;

    GenCombinePointGridsCmd();
    ~GenCombinePointGridsCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenCombinePointGridsCmd"; }

    // No command current, the active objects scans, at least two of them,
    // not all empty.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    void onToggle(int id, int state) override;
    bool start() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // What `start` derived.
    bool largeData() const { return largeData_; }
    bool reloadOffered() const { return reloadFullData_; }
    double overlapDistance() const { return removeOverlapMaxDist_; }
    double estimatedSpacing() const { return spacing_; }
    // Whether the last OK built the merged object.
    bool merged() const { return merged_; }
    // The sub-objects collected and not yet moved to a new object nor let go.
    int heldSubObjects() const;

    // The pipeline OK runs: true after a completed merge or a cancel, false
    // when large-data mode was refused or the merge failed.
    bool runMerge();

private:
    void updateRegistrationControls();
    double estimateSpacing();
    bool reloadFullData();
    bool reduceLocalNoise();
    bool registerScans();
    // The in-memory merge: true when "Merged" was built or the user
    // cancelled, false when nothing could be triangulated.
    bool mergeInMemory();
    // The merge through the host's temporary files: as mergeInMemory, and
    // false after a failure message.
    bool mergeLargeData();
    // Builds "Merged" from the surface, moves the sub-objects to it and
    // disposes of the sources; gives them back when the object could not be
    // built.
    bool commitMerged(INaxMesh* mesh);
    // Every datum, feature and coordinate system of the sources, placed by
    // its object's placement (each source's own coordinates become the
    // world's), into the three lists, each held once.
    void collectSubObjects();
    // Moves every collected sub-object into the target's manager of its
    // kind and empties the lists.
    void transferSubObjects(INaxDocObject* target);
    // Lets go of the sub-objects still listed, last first.
    void releaseSubObjectLists();
    // finalize false: the sources are prepared for the merge (hidden with
    // Keep Original Data; else taken from the graphics document and their
    // model parts let go). finalize true: removed (or hidden when kept).
    void disposeSources(bool finalize);
    // Gives prepared sources back as they were before disposeSources
    // (false): their parts, their place in the graphics document with their
    // datums, shown, and their data resident.
    void restoreSources();
    bool restoreResidency();
    bool abortRequested();

    IPtr<INaxTargetTriWidget> targetWidget_;
    IPtr<INaxGuiPersistence> persistence_;
    std::vector<IPtr<INaxSubObject>> datumItems_, featureItems_, csysItems_;
    int localNoiseLevel_ = 0;
    int globalNoiseLevel_ = 0;
    int envelAdvFlags_ = -1;
    bool spacingEnabled_ = true;
    double spacing_ = 0.0;
    bool removeOverlapEnabled_ = true;
    double removeOverlapMaxDist_ = -1.0;
    bool globalRegistration_ = false;
    double maxDeviation_ = 0.0;
    int maxIterations_ = 0;
    bool keepPoints_ = false;
    bool largeData_ = false;
    bool targetEnabled_ = false;
    int target_ = 0;
    int ratio_ = 0;
    bool reloadFullData_ = false;
    int sourceId_ = 0;

    bool merged_ = false;
    bool outcome_ = true;  // false when the last merge failed or was cancelled
    bool confirmed_ = false;
};
