/*
 * Removes spheres from the grid of an attached scan, limited by the scan's current selection.
 * attach must come first, and the caller sends the change notice itself through notify, so several
 * removals can share one notice.
 */
#include "tools/point_grid_sphere_remover.h"

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/grid_sphere_remover.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/grid_tool_frame.h"

bool PointGridSphereRemover::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridSphereRemover*>(this),
                              IPointGridSphereRemover::kInterfaceName);
}

bool PointGridSphereRemover::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    recordScanHistory(scan_);
    return true;
}

bool PointGridSphereRemover::removeSphere(const NaxVector* centre, double factor) {
    if (!scan_ || !centre) return false;
    // Nothing is kept between calls: the remover is bound to the scan's current data each time and
    // freed on each return path.
    IPtr<Grid_SphereRemover> remover(new Grid_SphereRemover);
    if (!remover->setScan(scanDataOf(scan_))) return false;
    return remover->removeSphere(*centre, factor, scan_->selection());
}

void PointGridSphereRemover::notify() {
    if (scan_) scan_->notifyChanged(1, 0, nullptr);
}
