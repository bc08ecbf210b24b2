/*
 * Runs a grid angle filter on one host scan. attach creates the filter and ties it to the scan's
 * data, and until that has succeeded the other operations fall through bound() and leave the scan
 * untouched. The angle and edge limits go straight to the filter. run, commitFilter and
 * restoreMask first let the filter act and then redraw the scan, so the display follows the new
 * state.
 */
#include "tools/point_grid_angle_filter.h"

#include "frame/query_context.h"
#include "grid/grid_angle_filter.h"
#include "host_api/inax_scan.h"
#include "runtime/bit_vector.h"
#include "tools/grid_tool_frame.h"

PointGridAngleFilter::~PointGridAngleFilter() = default;

bool PointGridAngleFilter::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridAngleFilter*>(this),
                              IPointGridAngleFilter::kInterfaceName);
}

bool PointGridAngleFilter::attach(INaxUnknown* object, int, bool precompute) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    algorithm_ = newHostObject<IGrid_AngleFilter>();
    if (!algorithm_ || !algorithm_->setScan(scan_->scanData(), precompute)) {
        // scan_ is already set here, so dropping the filter is what makes bound() false and keeps
        // later calls inert after a failed attach.
        algorithm_.release();
        return false;
    }
    // Comes last so that an attach that fails adds no undo step.
    recordScanHistory(scan_);
    return true;
}

void PointGridAngleFilter::setAngle(double angle, bool avoidHoles) {
    if (bound()) algorithm_->setAngle(angle, avoidHoles);
}

void PointGridAngleFilter::setMaxEdgeRatio(double ratio) {
    if (bound()) algorithm_->setMaxEdgeRatio(ratio);
}

void PointGridAngleFilter::setMaxEdgeLength(double length) {
    if (bound()) algorithm_->setMaxEdgeLength(length);
}

bool PointGridAngleFilter::run(bool notify) {
    if (!bound()) return false;
    const bool finished = algorithm_->apply();
    scan_->redraw();
    if (notify) scan_->notifyChanged(1, 1, algorithm_->changedPoints());
    return finished;
}

void PointGridAngleFilter::commitFilter(bool hand, int value) {
    if (!bound()) return;
    BitVector removed(10);
    algorithm_->commit(hand ? 1 : 0, &removed);
    scan_->redraw();
    // The set filled by commit reaches the scan only when hand is true; otherwise it is dropped on
    // return.
    if (hand) scan_->markFiltered(&removed, value);
}

void PointGridAngleFilter::restoreMask() {
    if (!bound()) return;
    algorithm_->restore();
    scan_->redraw();
    scan_->notifyChanged(1, 1, nullptr);
}

const NaxVector* PointGridAngleFilter::viewDirection() {
    return bound() ? algorithm_->viewDirection() : Grid_AngleFilter::unboundDirection();
}
