/*
 * Changes the selection of a host point object through a boundary algorithm and keeps a private
 * list of selection copies for undo and redo. attach hands the algorithm the object's own bit
 * vector, and each recorded change copies that vector into states_. undo and redo write a stored
 * copy back into it.
 */
#include "tools/point_boundary_detector.h"

#include "frame/query_context.h"
#include "host_api/inax_points.h"
#include "modifiers/host_object.h"
#include "modifiers/icomplex0d_boundary_detector.h"
#include "tools/point_tool_frame.h"

PointBoundaryDetector::PointBoundaryDetector() {
    states_.reserve(20);
}

PointBoundaryDetector::~PointBoundaryDetector() = default;

bool PointBoundaryDetector::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointBoundaryDetector*>(this),
                              IPointBoundaryDetector::kInterfaceName) ||
           LumLocalUndo::queryInterface(name, context, flag);
}

bool PointBoundaryDetector::attach(INaxUnknown* object) {
    INaxPoints* points = pointsToAttach(points_, object);
    if (!points) return false;
    points_ = points;
    algorithm_ = newHostObject<IComplex0D_BoundaryDetector>();
    states_.clear();
    current_ = 0;
    // With current_ at 0 this records the untouched selection as state 1, the floor that undo
    // cannot pass.
    pushState();
    if (algorithm_) algorithm_->setInput(points_->complexView(), points_->selectedBits());
    return true;
}

void PointBoundaryDetector::pushState() {
    // Cuts off the states undone so far. With 3 states and current_ at 1 after two undos, the
    // resize leaves 1, the push makes 2 and current_ becomes 2.
    states_.resize(static_cast<size_t>(current_));
    states_.push_back(std::make_unique<BitVector>(*points_->selectedBits()));
    current_ = static_cast<int>(states_.size());
}

bool PointBoundaryDetector::recordChange() {
    if (!algorithm_->isChanged()) return false;
    points_->selectionChanged();
    pushState();
    return true;
}

bool PointBoundaryDetector::detect(int checkCancel) {
    if (!points_ || !algorithm_) return false;
    copyProgressSettings(*points_, algorithm_.get());
    // A failed or cancelled run returns before recordChange, so it leaves no state behind.
    if (!algorithm_->detect(nullptr, checkCancel != 0)) return false;
    return recordChange();
}

bool PointBoundaryDetector::pick(INaxUnknown* region) {
    if (!points_ || !algorithm_) return false;
    algorithm_->pickBoundary(region);
    return recordChange();
}

bool PointBoundaryDetector::grow(int unused) {
    if (!points_ || !algorithm_) return false;
    // Relies on the answer of growSelection itself, where detect and pick ask isChanged through
    // recordChange.
    if (!algorithm_->growSelection(unused, -1)) return false;
    points_->selectionChanged();
    pushState();
    return true;
}

void PointBoundaryDetector::restoreSelection() {
    if (!points_ || !algorithm_) return;
    algorithm_->restoreSelection();
    points_->selectionChanged();
}

void PointBoundaryDetector::showState() {
    *points_->selectedBits() = *states_[static_cast<size_t>(current_ - 1)];
}

bool PointBoundaryDetector::undo() {
    if (!points_ || current_ <= 1) return false;
    --current_;
    showState();
    return true;
}

bool PointBoundaryDetector::redo() {
    if (!points_ || current_ >= stateCount()) return false;
    ++current_;
    showState();
    return true;
}
