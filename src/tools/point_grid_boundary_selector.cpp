/*
 * Edits a host scan's selection through a boundary algorithm and keeps a local list of selection
 * states for undo and redo. The algorithm is bound to the scan's own selection object, so its
 * edits show there at once and nothing is copied back. attach, selectLoops, toggleLoops and rings
 * all end in recordSelection, which adds the state they leave behind. grow and shrink differ only
 * in the flag they hand to rings.
 */
#include "tools/point_grid_boundary_selector.h"

#include "frame/inax_progress_object.h"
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
    // The state must be a copy: the algorithm goes on editing the scan's selection in place, and a
    // shared object would change the recorded state with it.
    pushState(new BitVector(*scan_->selection()));
    return true;
}

void PointGridBoundarySelector::applyState(BitVector* state) {
    // Pushes no state, so putting an old selection back does not itself add to the undo list.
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

bool PointGridBoundarySelector::rings(int count, bool growing) {
    if (!bound()) return false;
    // A ring that changes nothing leaves the selection where every later
    // ring leaves it too: the rings stop there. Between rings the host's
    // progress is told how far they came and may stop them.
    QueryCast<INaxProgressObject> progress(algorithm_.get());
    // The count test is repeated at endReport so that the two calls stay paired; a count of 0 or
    // less reports nothing but still records a state.
    if (progress && count > 0) progress->beginReport();
    bool cancelled = false;
    int members = scan_->selection()->getNumSet();
    for (int k = 0; k < count; ++k) {
        growing ? algorithm_->grow() : algorithm_->shrink();
        // Two equal member counts in a row are taken as a ring without effect.
        const int now = scan_->selection()->getNumSet();
        if (now == members) break;
        members = now;
        // The cast makes this a float division: after the second of 4 rings it reports 0.5, where
        // integers would give 0.
        if (progress && !progress->reportFraction(static_cast<float>(k + 1) / count)) {
            cancelled = true;
            break;
        }
    }
    if (progress && count > 0) progress->endReport();
    // recordSelection stands first because && would otherwise skip it after a cancel, and the
    // rings already done would be missing from the undo list.
    return recordSelection() && !cancelled;
}

bool PointGridBoundarySelector::grow(int count) {
    return rings(count, true);
}

bool PointGridBoundarySelector::shrink(int count) {
    return rings(count, false);
}
