/*
 * Applies edits to a bound scan: marking goes through the scan itself, hole filling and smoothing
 * through helper algorithms made anew for each call. A helper that cannot be made or refuses the
 * scan ends the call early. Each helper receives this object's progress settings before its work
 * starts.
 */
#include "grid/grid_reloader.h"

#include <limits>

#include "data/grid/inax_grid_array.h"
#include "frame/query_context.h"
#include "grid/igrid_hole_filler.h"
#include "grid/igrid_smoother.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

// The algorithm's progress part, or null.
ProgressCallbackBase* progressOf(INaxUnknown* algorithm) {
    return algorithm ? QueryCast<INaxProgressObject>(algorithm).get() : nullptr;
}

}  // namespace

bool Grid_Reloader::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Reloader*>(this),
                              IGrid_Reloader::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

void Grid_Reloader::setScanParameter(int value) {
    if (scan_) scan_->setParameter(value);
}

void Grid_Reloader::markUncovered(INaxUnknown* other, int factor) {
    // A factor below 1 would divide cells by zero or grow them.
    if (!scan_ || factor < 1) return;
    QueryCast<IScan> otherScan(other);
    if (!otherScan) return;
    BitVector otherMask;
    otherScan->pointsWithData(otherMask);
    BitVector marked;
    const int n = grid_->size();
    valid_->forEachMember(1, [&](int b) {
        if (b > n) return false;
        const NaxGridPoint cell = grid_->at(b);
        // Integer division maps a block of cells onto one: with factor 4, cell (10, 7) looks up
        // cell (2, 1) of the other scan.
        if (!otherScan->hasPointAt(NaxGridPoint(cell.row / factor, cell.col / factor), &otherMask))
            marked.set(b);
        return true;
    });
    // Marked in one go after the walk, because marking takes points out of the scan whose valid
    // set was being walked.
    scan_->markPoints(marked, 1, nullptr);
}

void Grid_Reloader::fillHoles(int maximumSize) {
    if (!scan_) return;
    IPtr<IGrid_HoleFiller> filler = newHostObject<IGrid_HoleFiller>();
    if (!filler) return;
    copySettings(progressOf(filler.get()));
    // There is nothing to carry along, so one empty set serves as both; it must live until
    // fillHoles returns.
    BitVector carried;
    if (!filler->setScan(scan_, &carried, &carried)) return;
    filler->fillHoles(maximumSize);
}

void Grid_Reloader::smooth(int radius, int type) {
    if (!scan_) return;
    IPtr<IGrid_Smoother> smoother = newHostObject<IGrid_Smoother>();
    if (!smoother || !smoother->setScan(scan_, scan_->validPoints())) return;
    copySettings(progressOf(smoother.get()));
    // The largest double as limit leaves displacements unclamped; they are applied only when
    // smoothing reports success.
    if (smoother->smooth(radius, type, std::numeric_limits<double>::max()))
        smoother->applyDisplacements(std::numeric_limits<double>::max(), 1.0);
}
