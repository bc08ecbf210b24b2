/*
 * Keeps the positions of a set of scan points and exchanges them with the scan's current ones.
 * init and swap both walk points_ in increasing order, and that shared order is the only link
 * between a stored position and its point, so the set must stay as init left it.
 */
#include "tools/scan_history_move.h"

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/inax_scan.h"

ScanHistoryMove::~ScanHistoryMove() = default;

bool ScanHistoryMove::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScanHistoryMove*>(this),
                              IScanHistoryMove::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                              IHistoryItem::kInterfaceName);
}

bool ScanHistoryMove::init(INaxScan* scan, const BitVector* points) {
    if (!scan || scan_) return false;
    scan_ = scan;
    if (points)
        points_ = *points;
    else
        scan_->selectionInto(points_);
    RealPArray* current = scan_->points();
    // Still a success: positions_ stays null and swap then does nothing.
    if (!current) return true;
    positions_ = current->newArray(points_.getNumSet() + 1);
    points_.forEachMember(1, [&](int i) {
        double xyz[3];
        current->getDoubles(i, xyz);
        positions_->appendDoubles(xyz);
        return true;
    });
    return true;
}

bool ScanHistoryMove::swap(bool) {
    RealPArray* current = scan_ ? scan_->points() : nullptr;
    if (!current || !positions_) return true;
    // Stored entries count from 1: for the set {4, 9}, entry 1 belongs to point 4 and entry 2 to
    // point 9.
    int k = 1;
    points_.forEachMember(1, [&](int i) {
        double now[3], stored[3];
        current->getDoubles(i, now);
        positions_->getDoubles(k, stored);
        // Both positions are read before either is written; otherwise one would be lost.
        positions_->setDoubles(k, now);
        current->setDoubles(i, stored);
        ++k;
        return true;
    });
    return true;
}
