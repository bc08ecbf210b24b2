/*
 * Refines the attached scan's grid and carries its extra point sets across the change. Each set is
 * first turned into a subset bound to the old grid, because the refinement renumbers the points;
 * afterwards the subset is mapped back into the same bit vector. The change notice goes out last,
 * once grid and sets agree again.
 */
#include "tools/point_grid_subdivider.h"

#include "data/arrays/dyn_array.h"
#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "grid/igrid_subdivider.h"
#include "host_api/inax_grid_sub_set.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
#include "tools/grid_tool_frame.h"

bool PointGridSubdivider::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridSubdivider*>(this),
                              IPointGridSubdivider::kInterfaceName);
}

bool PointGridSubdivider::attach(INaxUnknown* object) {
    INaxScan* scan = attachForGridChange(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    return true;
}

void PointGridSubdivider::subdivide() {
    if (!scan_) return;
    DynArray<BitVector*> sets(3);
    scan_->extraPointSets(&sets);
    INaxUnknown* data = scan_->scanData();
    DynArray<IPtr<INaxGridSubSet>> subsets(3);
    for (int i = 1; i <= sets.count(); ++i) {
        IPtr<INaxGridSubSet> subset = newHostObject<INaxGridSubSet>();
        if (subset && sets[i]) {
            subset->bind(data);
            subset->setPoints(*sets[i]);
        }
        // A null subset is pushed too, so entry i here belongs to entry i of sets: if set 2 is
        // null, the subset of set 3 still lands at 3.
        subsets.push(subset);
    }
    IPtr<IGrid_Subdivider> subdivider = newHostObject<IGrid_Subdivider>();
    // Leaving here is harmless to the sets, as they have only been read so far.
    if (!subdivider || !subdivider->setScan(data)) return;
    subdivider->subdivide();
    // A cancelled refinement left the grid as it was: so are the sets.
    QueryCast<INaxProgressObject> progress(subdivider.get());
    const bool cancelled = progress && progress->isAborted();
    for (int i = 1; i <= sets.count(); ++i) {
        if (!cancelled && sets[i] && subsets[i])
            subdivider->mapSelection(*sets[i], subsets[i].get());
        // Runs after a cancelled refinement as well, and drops the subset before the scan is told
        // of the change.
        subsets[i].release();
    }
    if (!cancelled) scan_->notifyChanged(1, 0, nullptr);
}
