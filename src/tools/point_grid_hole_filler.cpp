/*
 * Runs a hole filler over an attached scan in interactive steps, with one level of local undo.
 * Attaching records the scan's history and binds a filler; a step that fills or ignores a hole
 * first replaces the snapshot, then works through the filler and notifies the scan. Undoing puts
 * the snapshot back and rebinds, while accepting only drops it. Without both a scan and a filler
 * the steps do nothing and the queries answer null or false.
 */
#include "tools/point_grid_hole_filler.h"

#include <algorithm>
#include <climits>

#include "data/arrays/dyn_array.h"
#include "frame/query_context.h"
#include "host_api/inax_processing_record.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_scan_gfx_factory.h"
#include "tools/grid_tool_frame.h"

// ---- HoleFillSnapshot ---------------------------------------------------------

HoleFillSnapshot::HoleFillSnapshot(PointGridHoleFiller& tool)
    : tool_(tool),
      scanState_(tool.scan()->createHistoryState(1)),
      savedHoleEdges_(tool.algorithm()->holeEdges()->copy()),
      savedBoundaryEdges_(tool.algorithm()->boundaryEdges()->copy()) {}

// The order matters: the swap comes first because bindAlgorithm reads the scan's data, selection
// and fixed points, and the edges come last because binding replaces the filler they are set on.
// If binding fails, the scan is restored but no filler is left to take the edges.
void HoleFillSnapshot::putBack() {
    if (scanState_) scanState_->swap(false);
    if (!tool_.bindAlgorithm()) return;
    tool_.algorithm()->setHoleEdges(savedHoleEdges_.get());
    tool_.algorithm()->setBoundaryEdges(savedBoundaryEdges_.get());
}

// ---- PointGridHoleFiller -----------------------------------------------------

PointGridHoleFiller::PointGridHoleFiller() = default;

PointGridHoleFiller::~PointGridHoleFiller() {
    snapshot_.reset();
    algorithm_.release();
}

bool PointGridHoleFiller::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridHoleFiller*>(this),
                              IPointGridHoleFiller::kInterfaceName);
}

bool PointGridHoleFiller::attach(INaxUnknown* object) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    scan_ = scan;
    // Recorded once here, before any fill, so later steps add no history of their own to the scan.
    // If binding then fails, scan_ stays set but bound() is false.
    recordScanHistory(scan_);
    return bindAlgorithm();
}

bool PointGridHoleFiller::bindAlgorithm() {
    // Dropped before the scan is checked, so a failed bind never leaves a filler tied to earlier
    // data.
    algorithm_.release();
    if (!scan_) return false;
    algorithm_ = newHostObject<IGrid_HoleFiller>();
    if (!algorithm_ ||
        !algorithm_->setScan(scan_->scanData(), scan_->selection(), scan_->fixedPoints())) {
        algorithm_.release();
        return false;
    }
    DynArray<BitVector*> sets(5);
    scan_->extraPointSets(&sets);
    algorithm_->addSelections(&sets);
    return true;
}

void PointGridHoleFiller::takeSnapshot() {
    // The old snapshot is freed before the new one is built, so two never exist together. The
    // constructor dereferences the scan and the filler, so callers check bound() first.
    snapshot_.reset();
    snapshot_ = std::make_unique<HoleFillSnapshot>(*this);
}

void PointGridHoleFiller::undoStep() {
    if (!bound() || !snapshot_) return;
    snapshot_->putBack();
    // The snapshot goes once, with the state and both edge copies.
    snapshot_.reset();
    scan_->redraw();
}

void PointGridHoleFiller::acceptStep() {
    if (bound()) snapshot_.reset();
}

void PointGridHoleFiller::finish() {
    if (bound()) scan_->finishFill();
}

void PointGridHoleFiller::fillHole(int edge) {
    if (!bound()) return;
    takeSnapshot();
    algorithm_->fillHole(edge);
    scan_->redraw();
    scan_->notifyChanged(1, 1, nullptr);
}

void PointGridHoleFiller::fillHoles(int maximumEdges) {
    if (!bound()) return;
    takeSnapshot();
    const int before = scan_->pointCount();
    algorithm_->fillHoles(maximumEdges);
    scan_->redraw();
    scan_->notifyChanged(1, 1, nullptr);
    // Growth in the point count is the sign that something was filled; a pass that adds no points
    // leaves the record alone.
    if (scan_->pointCount() > before) recordHoleSize(maximumEdges);
}

void PointGridHoleFiller::recordHoleSize(int maximumEdges) {
    QueryCast<INaxProcessingRecord> record(scan_->processingRecord());
    if (!record) return;
    // In edges of the full-resolution grid: a hole of n edges on a grid
    // that keeps every k-th row and column spans about k n there.
    const long long size = static_cast<long long>(maximumEdges) * record->stepFactor();
    // With a step factor of 4, a limit of 10 edges gives 40: a recorded 25 becomes 40, a recorded
    // 60 stays. The product is formed in long long and cut to INT_MAX, so it cannot wrap on the
    // way back to int.
    const long long largest = std::max<long long>(record->holeSize(), size);
    record->setHoleSize(static_cast<int>(std::min<long long>(largest, INT_MAX)));
}

void PointGridHoleFiller::ignoreHole(int edge) {
    if (!bound()) return;
    takeSnapshot();
    algorithm_->ignoreHole(edge);
    scan_->notifyChanged(1, 1, nullptr);
}

INaxItr* PointGridHoleFiller::displayOf(IGrid_EdgeSet* edges) {
    if (!bound() || !edges) return nullptr;
    SPtr<INaxScanGfxFactory> factory;
    return factory ? factory->edgeDisplay(scan_, edges) : nullptr;
}

INaxItr* PointGridHoleFiller::holeDisplay() {
    return bound() ? displayOf(algorithm_->holeEdges()) : nullptr;
}

INaxItr* PointGridHoleFiller::boundaryDisplay() {
    return bound() ? displayOf(algorithm_->boundaryEdges()) : nullptr;
}

INaxItr* PointGridHoleFiller::sectionDisplay(bool second) {
    return bound() ? displayOf(algorithm_->sectionEdges(second)) : nullptr;
}

void PointGridHoleFiller::selectHole(int edge) {
    if (bound()) algorithm_->selectHole(edge);
}

// Takes no snapshot, as with selectHole: undoStep goes back to before the last fill or ignore, and
// putBack hands the fresh filler only the hole and boundary edges.
bool PointGridHoleFiller::splitHole(int edge) {
    return bound() && algorithm_->splitHole(edge);
}

bool PointGridHoleFiller::isInSelectedHole(int edge) {
    return bound() && algorithm_->isInSelectedHole(edge);
}

bool PointGridHoleFiller::fillSection(int edge) {
    if (!bound()) return false;
    // Taken before the outcome is known, so even a call that answers false replaces the snapshot
    // of the step before it.
    takeSnapshot();
    const bool filled = algorithm_->fillSection(edge);
    scan_->notifyChanged(1, 1, nullptr);
    return filled;
}
