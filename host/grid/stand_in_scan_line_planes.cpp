// The stand-in scan's locator of kind 0: one least-squares plane per grid
// row and per grid column, through the valid points of that line. The
// points of every line are listed in one pass, then each line is fitted
// through one scratch set (its bits set, fitted, cleared again), so that a
// fit reads exactly the line's points in index order, as over a set of its
// own; the user's stop is asked before each line.

#include <map>
#include <vector>

#include "geometry/plane_fit.h"
#include "host/grid/stand_in_scan.h"
#include "host/services/user_stop.h"

bool StandInScan::makeLinePlanes() {
    const int n = pointCount();
    if (n == 0) return false;
    // The valid points of every row and every column, in index order.
    std::map<int, std::vector<int>> rows, columns;
    valid_.forEachMember(1, [&](int p) {
        if (p > n) return false;
        const NaxGridPoint cell = grid_->at(p);
        rows[cell.row].push_back(p);
        columns[cell.col].push_back(p);
        return true;
    });
    rowPlanes_.clear();
    columnPlanes_.clear();
    BitVector members;
    bool stopped = false;
    const auto fitLines = [&](const std::map<int, std::vector<int>>& lines,
                              std::unordered_map<int, Plane>& planes) {
        for (const auto& [line, points] : lines) {
            if (userStopRequested()) {
                stopped = true;
                return;
            }
            for (int p : points)
                members.set(p);
            planes[line] = fitPlane(*points_, &members);
            for (int p : points)
                members.clear(p);
        }
    };
    fitLines(rows, rowPlanes_);
    if (!stopped) fitLines(columns, columnPlanes_);
    if (stopped) {
        // Stopped by the user: no planes.
        rowPlanes_.clear();
        columnPlanes_.clear();
        return false;
    }
    linePlanes_ = true;
    return true;
}

Plane StandInScan::linePlane(int axis, int index) const {
    if (!linePlanes_) return Plane();
    const std::unordered_map<int, Plane>& planes = axis == 0 ? rowPlanes_ : columnPlanes_;
    const auto found = planes.find(index);
    if (found == planes.end()) return Plane();
    return found->second;
}
