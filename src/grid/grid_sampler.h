#pragma once
// Grid_Sampler: keeps every n-th row and column of an ordered scan.
//
// sample(n), n >= 1 (n below 1 changes nothing):
//   1. Walk the grid in windows of n + 1 rows (window row n on the first
//      grid row, n rows at a time) over the valid points. In each window,
//      for the columns c0 = 0, n, 2n, ..., test the block whose corners are
//      (window row 0, c0), (0, c0 + n), (n, c0), (n, c0 + n); for a block
//      that passes, the points of its four corners are kept (a corner
//      beyond the last column or an empty cell is none).
//      The block test: for n = 1 the cell (0, c0) is valid. For n > 1, for
//      i = 1 to n - 1 with b = n - i + 1, the cells (n, c0 + i - 1),
//      (b, c0 + n - 1), (1, c0 + b) and (i, c0) are valid (the top side is
//      tested one column to the right of the other three; the corners
//      (0, c0) and (0, c0 + n) are not tested).
//   2. The kept points are renumbered 1, 2, ... in increasing order; the
//      corner (n, c0) of every passing block becomes a valid point of the
//      new grid, and a member of the new selection when it was selected.
//   3. The point array, the normal array (when the scan has one) and the
//      grid keep the kept points only, in order; every cell is divided by n
//      (truncating towards zero); the scan's valid points and the given
//      selection become the new ones (the same objects); the scan is told
//      gridChanged, then update.
// Kept corners other than the (n, c0) ones stay in the arrays, not valid.
// keepsAPoint(n) walks the grid as sample(n) does up to the first passing
// block whose corner (n, c0) holds a point and answers whether there is one:
// whether sample(n) would leave a valid point, changing nothing (false for
// a step below 1). A caller refuses a step that would leave a scan without
// a point with it; stopping at the first block, the check costs a fraction
// of the sampling on any scan that keeps points. A grid with fewer than
// n + 1 rows (for n above 1 also: columns) has no passing block.
//
// Registered; made by the interface name "IGrid_Sampler".

#include "grid/grid_modifier.h"
#include "grid/igrid_sampler.h"
#include "runtime/bit_vector.h"

class Grid_Sampler : public Grid_Modifier, public virtual IGrid_Sampler {
public:
    static constexpr const char kClassName[] = "Grid_Sampler";

    Grid_Sampler() = default;

    // Answers "Grid_Sampler", "IGrid_Sampler", then what the base answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setScan(INaxUnknown* scan, BitVector* selection) override;
    void sample(int step) override;
    BitVector* keptPoints() override { return &kept_; }

    // Whether sample(step) would leave a valid point, nothing changed.
    bool keepsAPoint(int step);

private:
    // Calls f(window, c0) for every passing block of every window in walk
    // order until f answers false; false when the grid cannot be walked.
    template <class F>
    bool forEachPassingBlock(int step, F f);
    static bool blockPasses(INaxGridIter& window, int c0, int step);
    // The point of the passing block's corner (step, c0), which becomes a
    // valid point of the new grid; 0 when the cell holds none of the scan's
    // `count` points.
    static int anchorOf(INaxGridIter& window, int c0, int step, int count);

    BitVector* validMask_ = nullptr;
    BitVector* selection_ = nullptr;
    BitVector kept_{10};
};
