/*
 * Turns point numbers into packed grid cells once, in setPoints, so that contains and isEmpty read
 * only the cell set and never the scan.
 */
#include "host/grid/stand_in_grid_sub_set.h"

#include "data/grid/inax_grid_array.h"
#include "runtime/bit_vector.h"

bool StandInGridSubSet::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxGridSubSet*>(this),
                              INaxGridSubSet::kInterfaceName);
}

bool StandInGridSubSet::bind(INaxUnknown* scanData) {
    // Cleared before the checks, so a failed bind leaves an empty, unbound set.
    cells_.clear();
    scan_.release();
    if (!scanData) return false;
    QueryCast<IScan> scan(scanData);
    if (!scan) return false;
    scan_ = scan.get();
    return true;
}

void StandInGridSubSet::setPoints(const BitVector& points) {
    cells_.clear();
    if (!scan_) return;
    INaxGridArray* grid = scan_->grid();
    // A copy, because pointsInMask writes its result back into the set it is given and the
    // caller's set is const.
    BitVector members(points);
    scan_->pointsInMask(members, members, 0);
    const int n = grid->size();
    members.forEachMember(1, [&](int p) {
        if (p > n) return false;
        cells_.insert(grid->at(p).packed());
        return true;
    });
}

bool StandInGridSubSet::contains(int row, int column) {
    return cells_.count(NaxGridPoint(row, column).packed()) > 0;
}
