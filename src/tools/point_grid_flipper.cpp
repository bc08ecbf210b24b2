/*
 * Flips a host scan through a Grid_Flipper made for each call, carrying the scan's selection and
 * its fixed points along.
 */
#include "tools/point_grid_flipper.h"

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/grid_flipper.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
#include "tools/grid_tool_frame.h"

bool PointGridFlipper::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridFlipper*>(this),
                              IPointGridFlipper::kInterfaceName);
}

bool PointGridFlipper::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    return true;
}

bool PointGridFlipper::flip() {
    if (!scan_) return false;
    // Recorded before the flip, so that the undo step holds the scan as it was.
    recordScanHistory(scan_);
    IPtr<Grid_Flipper> flipper(new Grid_Flipper);
    if (!flipper->setScan(scanDataOf(scan_))) return false;
    // The flipper is given copies, which are written back to the scan after flip. They are locals
    // that must stay alive until then.
    BitVector selection(*scan_->selection());
    flipper->addSelection(&selection);
    BitVector* fixedPoints = scan_->fixedPoints();
    BitVector fixed = fixedPoints ? *fixedPoints : BitVector();
    flipper->addSelection(&fixed);
    flipper->flip();
    if (fixedPoints) *fixedPoints = fixed;
    *scan_->selection() = selection;
    // Sent last, when points, selection and fixed points agree again.
    scan_->notifyChanged(1, 1, nullptr);
    return true;
}
