#pragma once
// INaxGridArray: the grid cells of the points of one ordered scan. Cell i
// (1-based) is the (row, column) in which point i of the scan's parallel
// arrays was measured. A row index, rebuilt by buildIndex, lets readers walk
// the cells row by row; it and the row and column bounds describe the cells
// only while the cells are sorted by (row, column) and only after
// buildIndex: the accessors of the index and of the bounds never rebuild.
//
// Operations in slot order.

#include "data/grid/nax_grid_point.h"
#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class BitVector;

class INaxGridArray : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridArray";
    using IndexArray = NaxMM::Array<int, NaxMM::Splitter<int>>;

    // [0] Appends a cell (count + 1), growing the storage as needed.
    virtual void append(const NaxGridPoint& p) = 0;
    // [1] Stores cell i, growing the storage when i is beyond it; the count
    // is unchanged.
    virtual void set(int i, const NaxGridPoint& p) = 0;
    // [2], [3] Cell i; (0, 0) beyond the storage or where never written.
    virtual void get(int i, NaxGridPoint& out) const = 0;
    virtual NaxGridPoint at(int i) const = 0;
    // [4] Drops the last cell (an empty array stays empty); answers the
    // dropped cell, which stays in the storage.
    virtual NaxGridPoint removeLast() = 0;
    // [5] Cells of the row, from the row index; 0 outside it.
    virtual int rowSize(int row) const = 0;
    // [6] The number of cells.
    virtual int size() const = 0;
    // [7] Storage for n + 1 cells (the added ones zero); the count stays.
    virtual int resize(int n) = 0;
    // [8] The count becomes n; answers n.
    virtual int setSize(int n) = 0;
    // [9] Count 0; answers 0.
    virtual int clear() = 0;
    // [10] Keeps the cells 1..count whose indices are members, in order,
    // compacted to 1..k; count k; answers the result of resize(k).
    virtual int keep(const BitVector& members) = 0;
    // [11] A new index array perm (count + 1 entries) with the cells
    // perm[1], perm[2], ... in (row, column) order; the caller owns it.
    virtual IndexArray* sortPermutation() const = 0;
    // [12] New cell i = old cell perm[i] for i = 1..count.
    virtual void permute(const IndexArray& perm) = 0;
    // [13] Rebuilds bounds and row index when they are invalid.
    virtual void buildIndex() = 0;
    // [14], [15], [26] The validity flag of index and bounds.
    virtual bool isIndexInvalid() const = 0;
    virtual bool setIndexInvalid(bool invalid) = 0;
    // [16]-[19] Row bounds (rowCount = max - min + 1).
    virtual int rowCount() const = 0;
    virtual int rowMin() const = 0;
    virtual int rowMax() const = 0;
    virtual void rowRange(int& min, int& max) const = 0;
    // [20] Index of the first cell of the row; 0 outside the index.
    virtual int rowStart(int row) const = 0;
    // [21]-[24] Column bounds.
    virtual int columnCount() const = 0;
    virtual int colMin() const = 0;
    virtual int colMax() const = 0;
    virtual void columnRange(int& min, int& max) const = 0;
    // [25] No cell is smaller than the one before it.
    virtual bool isSorted() const = 0;
    virtual void setIndexValid(bool valid) = 0;  // [26]
    // [27] Centred sampling of the rows (axis 0) or the columns (any other
    // axis) at step 2^level: n samples starting at start.
    virtual void subsampleRange(int axis, int level, int& start, int& n) const = 0;
};
