/*
 * Passes a copy of the scan's selection through the host's grid utility and sets the result as the
 * new selection.
 */
#include "tools/point_grid_selector.h"

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/inax_grid_util.h"
#include "host_api/inax_scan.h"
#include "runtime/bit_vector.h"
#include "tools/grid_tool_frame.h"

bool PointGridSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridSelector*>(this),
                              IPointGridSelector::kInterfaceName);
}

bool PointGridSelector::setScan(INaxScan* scan) {
    // The first scan stays for the object's lifetime; a second call is refused, even with the same
    // scan.
    if (!scan || scan_) return false;
    scan_ = scan;
    return true;
}

void PointGridSelector::run() {
    if (!scan_) return;
    SPtr<INaxGridUtil> util;
    if (!util) return;
    util->bind(scanDataOf(scan_), nullptr);
    // The utility rewrites this copy, so the scan's selection changes only through setSelection.
    BitVector selection(*scan_->selection());
    util->rewriteSet(selection, 0);
    scan_->setSelection(selection);
}
