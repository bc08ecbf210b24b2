/*
 * Binds a simple hole filler to a scan on attach and runs it on request, then redraws and notifies
 * the scan.
 */
#include "tools/point_grid_simple_hole_filler.h"

#include "frame/query_context.h"
#include "host_api/inax_scan.h"
#include "tools/grid_tool_frame.h"

bool PointGridSimpleHoleFiller::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridSimpleHoleFiller*>(this),
                              IPointGridSimpleHoleFiller::kInterfaceName);
}

bool PointGridSimpleHoleFiller::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    // Recorded at attach and not in fill, so repeated fills share this one undo step.
    recordScanHistory(scan_);
    algorithm_ = newHostObject<IGrid_SimpleHoleFiller>();
    if (!algorithm_ || !algorithm_->setScan(scan_->scanData())) {
        // scan_ is already set here, so the empty filler is what makes a later fill() do nothing.
        algorithm_.release();
        return false;
    }
    return true;
}

void PointGridSimpleHoleFiller::fill() {
    if (!scan_ || !algorithm_) return;
    algorithm_->fill();
    scan_->redraw();
    scan_->notifyChanged(1, 1, nullptr);
}
