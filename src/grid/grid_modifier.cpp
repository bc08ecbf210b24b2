/*
 * Binds an algorithm to one scan and keeps borrowed pointers to the scan's arrays for its
 * operations. Both ways of binding, the constructor and bindScan, store the scan and then go
 * through reset, which also replaces the grid utility. Progress settings are copied separately by
 * takeScanProgress; bindScan does not do it, so a derived setScan calls it when wanted.
 */
#include "grid/grid_modifier.h"

#include "data/grid/inax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "host_api/iscan.h"

Grid_Modifier::Grid_Modifier(IScan* scan, BitVector* mask) : givenMask_(mask) {
    if (!scan) return;
    scan_ = scan;
    reset();
    takeScanProgress();
}

Grid_Modifier::~Grid_Modifier() {
    gridUtil_.release();
}

bool Grid_Modifier::queryInterface(const char* name, void* context, Grid_Modifier* self,
                                   bool flag) {
    return INaxProgressObject::queryInterface(name, context, static_cast<INaxProgressObject*>(self),
                                              flag);
}

void Grid_Modifier::reset() {
    if (!scan_) return;
    points_ = scan_->points();
    normals_ = scan_->normals();
    grid_ = scan_->grid();
    // A mask given to the constructor serves one reset only; the next reset goes back to the
    // scan's own valid points.
    valid_ = givenMask_ ? givenMask_ : scan_->validPoints();
    givenMask_ = nullptr;
    gridUtil_.release();
    gridUtil_ = freshGridUtil(nullptr);
}

bool Grid_Modifier::bindScan(INaxUnknown* object) {
    if (scan_ || !object) return false;
    QueryCast<IScan> scan(object);
    if (!scan) return false;
    scan_ = scan.get();
    reset();
    return true;
}

void Grid_Modifier::takeScanProgress() {
    if (!scan_) return;
    // The settings flow from the scan's callback into this object, not the other way.
    if (ProgressCallbackBase* source = scan_->progressCallback()) source->copySettings(this);
}

IPtr<INaxGridUtil> Grid_Modifier::freshGridUtil(const BitVector* mask) const {
    IPtr<INaxGridUtil> util = newHostObject<INaxGridUtil>();
    if (util && scan_) util->bind(scan_, mask);
    return util;
}

void Grid_Modifier::position(int point, double* xyz) const {
    // Zeroed first, so point 0 or an unbound object yields the origin.
    xyz[0] = xyz[1] = xyz[2] = 0;
    if (points_ && point > 0) points_->getDoubles(point, xyz);
}

RealPArray* Grid_Modifier::realArray(IRealPArray* array) {
    if (!array) return nullptr;
    void* found = nullptr;
    array->queryInterface(RealPArray::kClassName, &found, false);
    return static_cast<RealPArray*>(found);
}

GridWalk::GridWalk(INaxGridArray* grid, const BitVector* mask, int rows)
    : iter_(newHostObject<INaxGridIter>()) {
    ok_ = iter_ && iter_->init(grid, mask, rows, 0, 1, 1);
}
