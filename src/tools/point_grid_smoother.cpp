/*
 * Smooths a host scan's grid through an algorithm object that attach creates and binds to the
 * scan's data and a set of points. compute has the algorithm work out displacements, apply puts
 * them into the scan, and restore takes them back out. recordSmoothing then writes the scheme and
 * size the algorithm reports into the scan's processing record. Calls made before a successful
 * attach do nothing, or answer zero or false.
 */
#include "tools/point_grid_smoother.h"

#include <algorithm>

#include "frame/query_context.h"
#include "host_api/inax_processing_record.h"
#include "host_api/inax_scan.h"
#include "runtime/bit_vector.h"
#include "tools/grid_tool_frame.h"

PointGridSmoother::~PointGridSmoother() = default;

bool PointGridSmoother::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridSmoother*>(this),
                              IPointGridSmoother::kInterfaceName);
}

bool PointGridSmoother::attach(INaxUnknown* object, bool skipHistory, bool useActivePoints) {
    INaxScan* scan = scanToAttach(scan_, object);
    if (!scan) return false;
    if (!skipHistory) recordScanHistory(scan);
    IPtr<IGrid_Smoother> smoother = newHostObject<IGrid_Smoother>();
    if (!smoother) return false;
    BitVector* points = nullptr;
    if (useActivePoints) {
        points = scan->activePoints();
    } else {
        // A selection counts only when it holds at least one point: with 5 selected points those 5
        // are used, while a null or empty selection falls back to the working points.
        points = scan->selection();
        if (!points || points->getNumSet() == 0) points = scan->workingPoints();
    }
    if (!smoother->setScan(scan->scanData(), points)) return false;
    // The members change only after setScan has succeeded, so a failed attach leaves an earlier
    // scan and its algorithm bound together.
    scan_ = scan;
    algorithm_ = smoother;
    return true;
}

int PointGridSmoother::compute(int level, int scheme, double scale) {
    return bound() ? algorithm_->smooth(level, scheme, scale) : 0;
}

void PointGridSmoother::apply(double limit, double weight) {
    if (!bound()) return;
    algorithm_->applyDisplacements(limit, weight);
    scan_->redraw();
}

void PointGridSmoother::recordSmoothing() {
    if (!bound()) return;
    QueryCast<INaxProcessingRecord> record(scan_->processingRecord());
    if (record) {
        const int level = algorithm_->radius(), scheme = algorithm_->type();
        const int recorded = record->smoothingSize();
        // A record never smoothed takes the applied scheme; otherwise the
        // lowest scheme ever applied stays.
        const int type = recorded == 0 ? scheme : std::min(scheme, record->smoothingType());
        // With level 2 and step factor 3 the new size is 6: it replaces a recorded 4, but a
        // recorded 8 stays.
        const int size = std::max(level * record->stepFactor(), recorded);
        record->setSmoothing(size, type);
    }
    scan_->redraw();
}

void PointGridSmoother::restore() {
    if (!bound()) return;
    // The algorithm keeps what is needed to put the points back, so restoring is the same call as
    // in apply with limit and weight both zero.
    algorithm_->applyDisplacements(0, 0);
    scan_->redraw();
}

bool PointGridSmoother::statistics(IDistanceInfo* receiver) {
    if (!bound()) return false;
    algorithm_->statistics(receiver);
    return true;
}

bool PointGridSmoother::value(int index, double& out) {
    // Set before the test, so an unbound caller reads 0 as well as getting false.
    out = 0;
    return bound() && algorithm_->displacement(index, out);
}

bool PointGridSmoother::values(IDistributionInfo* sink) {
    if (!bound()) return false;
    algorithm_->forEachDisplacement(sink);
    return true;
}

void PointGridSmoother::pageIn() {
    if (algorithm_) algorithm_->pageIn();
}
