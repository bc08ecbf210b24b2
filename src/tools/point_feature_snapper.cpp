/*
 * Selects points near a feature and snaps them to it. attach ties the tool to one object for good;
 * the selecting calls fill the object's selection bits, and snap moves the points they mark. Two
 * kinds of undo run side by side: undoSnap reverts the last snap from the tool's own record, while
 * cancel drops the snapshots that recordState added to the object's history.
 */
#include "tools/point_feature_snapper.h"

#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "modifiers/complex0d_feature_snapper.h"
#include "runtime/bit_vector.h"
#include "tools/ipoint_history_state.h"
#include "tools/point_history_move.h"
#include "tools/point_tool_frame.h"

PointFeatureSnapper::PointFeatureSnapper() = default;

PointFeatureSnapper::~PointFeatureSnapper() = default;

bool PointFeatureSnapper::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IFeatureSnapper*>(this),
                              IFeatureSnapper::kInterfaceName);
}

bool PointFeatureSnapper::attach(INaxPoints* points) {
    if (!points || points_) return false;
    points_ = points;
    snapper_ = new Complex0D_FeatureSnapper(points_->complexView());
    copyProgressSettings(*points_, static_cast<Complex0D_Modifier*>(snapper_.get()));
    history_.release();
    return true;
}

void PointFeatureSnapper::recordState() {
    if (!points_) return;
    const int mask = IPointHistoryState::kPositions | IPointHistoryState::kNormals;
    // Counts only snapshots that were really recorded, since cancel drops one history item per
    // count and would otherwise remove steps of others.
    if (recordPointHistoryState(points_, mask)) ++recorded_;
}

void PointFeatureSnapper::clearSelection() {
    if (!points_) return;
    points_->selectedBits()->clearAll();
    points_->selectionChanged();
}

void PointFeatureSnapper::selectNearFeature(INaxUnknown* feature, double distance) {
    if (!points_) return;
    snapper_->selectNearFeature(points_->selectedBits(), feature, distance);
    points_->selectionChanged();
}

void PointFeatureSnapper::applyFeatureModifier(INaxUnknown* feature) {
    if (!points_) return;
    // Starts from an empty selection, which selectNearFeature does not do; there clearSelection is
    // a separate call.
    points_->selectedBits()->clearAll();
    snapper_->runFeatureModifier(points_->selectedBits(), feature);
    points_->selectionChanged();
}

bool PointFeatureSnapper::hasSelection() {
    return points_ && points_->selectedBits()->getNumSet() > 0;
}

bool PointFeatureSnapper::snap(INaxUnknown* feature) {
    if (!points_) return false;
    history_ = new PointHistoryMove;
    // Must run before the snap, while the points are still in their old places. A new snap
    // replaces the earlier record, so only one can be undone. The record stays even if snap
    // returns false.
    history_->init(points_, points_->selectedBits());
    return snapper_->snap(points_->selectedBits(), feature);
}

void PointFeatureSnapper::undoSnap() {
    if (!points_ || !history_) return;
    history_->swap(false);
    // Dropping the record makes a second undoSnap do nothing instead of swapping the snap back in.
    history_.release();
}

void PointFeatureSnapper::cancel() {
    if (!points_) return;
    history_.release();
    // The count ends at 0, so a repeated cancel leaves the history alone.
    for (; recorded_ > 0; --recorded_)
        points_->dropLastItem();
}
