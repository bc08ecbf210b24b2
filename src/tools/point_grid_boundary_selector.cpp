#include "tools/point_grid_boundary_selector.h"

#include "frame/query_context.h"
#include "host_api/inax_scan.h"
#include "tools/grid_tool_frame.h"

PointGridBoundarySelector::~PointGridBoundarySelector() = default;

bool PointGridBoundarySelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridBoundarySelector*>(this),
                              IPointGridBoundarySelector::kInterfaceName);
}

bool PointGridBoundarySelector::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    algorithm_ = newHostObject<IGrid_BoundarySelector>();
    if (!algorithm_ || !algorithm_->setScan(scan_->scanData(), scan_->selection())) {
        algorithm_.release();
        return false;
    }
    return recordSelection();
}

bool PointGridBoundarySelector::recordSelection() {
    if (!scan_) return false;
    scan_->setSelection(*scan_->selection());
    pushState(new BitVector(*scan_->selection()));
    return true;
}

void PointGridBoundarySelector::applyState(BitVector* state) {
    if (scan_ && state) scan_->setSelection(*state);
}

bool PointGridBoundarySelector::selectLoops(int kind, bool perRegion) {
    if (!bound()) return false;
    algorithm_->selectLoops(kind, perRegion);
    return recordSelection();
}

bool PointGridBoundarySelector::toggleLoops(const BitVector* points, bool add) {
    if (!bound()) return false;
    algorithm_->toggleLoops(points, add);
    return recordSelection();
}

bool PointGridBoundarySelector::grow(int count) {
    if (!bound()) return false;
    for (int k = 0; k < count; ++k)
        algorithm_->grow();
    return recordSelection();
}

bool PointGridBoundarySelector::shrink(int count) {
    if (!bound()) return false;
    for (int k = 0; k < count; ++k)
        algorithm_->shrink();
    return recordSelection();
}
