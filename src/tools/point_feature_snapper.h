#pragma once
// PointFeatureSnapper: the feature-snapping tool over a host point object
// (IFeatureSnapper), through a Complex0D_FeatureSnapper built over the
// object's own point set at attach (with the object's progress settings).
// It keeps the undo of the last snap (a PointHistoryMove of the selected
// points) for undoSnap; recordState hands positions-and-normals snapshots to
// the object's history.
//
// cancel takes back exactly the snapshots this tool handed over (newest
// first, through the object's dropLastItem) and no other step of the
// object's history: without recordState it leaves the history alone. The
// snapshots are the object's newest steps as long as the tool is in use
// (its snaps are kept by the tool, not the history). The last snap's undo
// goes with cancel too.
//
// Registered; made by the interface name "IFeatureSnapper".

#include <memory>

#include "frame/iptr.h"
#include "tools/ifeature_snapper.h"

class Complex0D_FeatureSnapper;
class PointHistoryMove;

class PointFeatureSnapper : public virtual IFeatureSnapper {
public:
    static constexpr const char kClassName[] = "PointFeatureSnapper";

    PointFeatureSnapper();
    PointFeatureSnapper(const PointFeatureSnapper&) = delete;
    PointFeatureSnapper& operator=(const PointFeatureSnapper&) = delete;
    // Deletes the snapper and the undo of the last snap.
    ~PointFeatureSnapper() override;

    // Answers "PointFeatureSnapper", "IFeatureSnapper", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxPoints* points) override;
    void recordState() override;
    void clearSelection() override;
    void selectNearFeature(INaxUnknown* feature, double distance) override;
    void applyFeatureModifier(INaxUnknown* feature) override;
    bool hasSelection() override;
    bool snap(INaxUnknown* feature) override;
    void undoSnap() override;
    void reserved8() override {}
    void cancel() override;

    // The snapshots handed over by recordState and not taken back.
    int recordedStates() const { return recorded_; }
    PointHistoryMove* lastSnap() const { return history_.get(); }

private:
    INaxPoints* points_ = nullptr;  // not owned
    IPtr<Complex0D_FeatureSnapper> snapper_;
    IPtr<PointHistoryMove> history_;
    int recorded_ = 0;
};
