// The stand-in scan's locator of kind 0: one least-squares plane per grid
// row and per grid column, through the valid points of that line.

#include <map>

#include "geometry/plane_fit.h"
#include "host/grid/stand_in_scan.h"

bool StandInScan::makeLinePlanes() {
    const int n = pointCount();
    if (n == 0) return false;
    // The valid points of every row and every column.
    std::map<int, BitVector> rows, columns;
    valid_.forEachMember(1, [&](int p) {
        if (p > n) return false;
        const NaxGridPoint cell = grid_->at(p);
        rows[cell.row].set(p);
        columns[cell.col].set(p);
        return true;
    });
    rowPlanes_.clear();
    columnPlanes_.clear();
    for (const auto& [row, members] : rows)
        rowPlanes_[row] = fitPlane(*points_, &members);
    for (const auto& [column, members] : columns)
        columnPlanes_[column] = fitPlane(*points_, &members);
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
