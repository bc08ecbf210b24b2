/*
 * Repairs the normals of one attached point object, one operation at a time. A repair runs between
 * beginRepair, which sets up the algorithm and the undo snapshot, and endRepair, which brings the
 * object's flag up to date and drops the algorithm. undo and redo pass a single snapshot back and
 * forth, while cancel works through the object's history item recorded at attach.
 */
#include "tools/point_normal_repairer.h"

#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_normal_repairer.h"
#include "tools/point_history_state.h"
#include "tools/point_tool_frame.h"

PointNormalRepairer::PointNormalRepairer() = default;
PointNormalRepairer::~PointNormalRepairer() = default;

bool PointNormalRepairer::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointNormalRepairer*>(this),
                              IPointNormalRepairer::kInterfaceName);
}

bool PointNormalRepairer::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    recordPointHistoryState(points_, IPointHistoryState::kNormals);
    // A host that makes no algorithm does not fail the attach; beginRepair finds out and the
    // repair is skipped.
    makeAlgorithm();
    return true;
}

void PointNormalRepairer::makeAlgorithm() {
    algorithm_ = newHostObject<IComplex0D_NormalRepairer>();
    if (algorithm_) algorithm_->setInput(points_->complexView());
}

bool PointNormalRepairer::beginRepair() {
    if (!points_) return false;
    makeAlgorithm();
    undoSnapshot_ = new PointHistoryState;
    undoSnapshot_->init(points_, IPointHistoryState::kNormals);
    redoSnapshot_.release();
    if (!algorithm_) return false;
    algorithm_->setSavedNormals(undoSnapshot_->savedNormals(), undoSnapshot_->savedNormalsUsable());
    return true;
}

void PointNormalRepairer::endRepair() {
    IComplex0D* view = points_->complexView();
    points_->setNormalsUsable(view && view->orientation() != nullptr);
    algorithm_.release();
}

BitVector* PointNormalRepairer::subsetFor(bool selectedOnly) const {
    // An empty selection is passed on as it is, not widened to all points.
    return selectedOnly ? points_->selectedBits() : nullptr;
}

void PointNormalRepairer::recomputeNormals(bool selectedOnly) {
    if (!beginRepair()) return;
    algorithm_->fixNormals(subsetFor(selectedOnly));
    endRepair();
}

void PointNormalRepairer::flipNormals(bool selectedOnly) {
    if (!beginRepair()) return;
    algorithm_->flipNormals(subsetFor(selectedOnly));
    endRepair();
}

void PointNormalRepairer::orientTowards(bool selectedOnly, const double* direction) {
    // The direction is tested first, so a null one returns before beginRepair replaces the undo
    // snapshot and drops the redo one.
    if (!direction || !beginRepair()) return;
    algorithm_->orientTowards(subsetFor(selectedOnly),
                              NaxVector(direction[0], direction[1], direction[2]));
    endRepair();
}

void PointNormalRepairer::orientConsistently(bool selectedOnly) {
    if (!beginRepair()) return;
    algorithm_->orientConsistently(subsetFor(selectedOnly));
    endRepair();
}

void PointNormalRepairer::removeNormals() {
    if (!beginRepair()) return;
    // Must follow beginRepair, whose snapshot keeps the normals for undo. The algorithm set up
    // while they existed is then replaced by one over the changed set.
    points_->dropNormals();
    makeAlgorithm();
    endRepair();
}

// Goes back one repair only, as beginRepair replaces the snapshot: after a flip and then a
// recompute, undo takes back the recompute, and a second undo finds no snapshot and returns.
void PointNormalRepairer::undo() {
    if (!undoSnapshot_) return;
    redoSnapshot_.release();
    undoSnapshot_->swap(false);
    redoSnapshot_ = std::move(undoSnapshot_);
}

void PointNormalRepairer::redo() {
    if (!redoSnapshot_) return;
    undoSnapshot_.release();
    redoSnapshot_->swap(true);
    undoSnapshot_ = std::move(redoSnapshot_);
}

void PointNormalRepairer::cancel() {
    if (!points_) return;
    undoSnapshot_.release();
    redoSnapshot_.release();
    // Relies on the item recorded at attach still being the newest in the object's history.
    points_->dropLastItem();
}
