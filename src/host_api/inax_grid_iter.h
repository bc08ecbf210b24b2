#pragma once
// INaxGridIter: the host's window walker over the rows of a grid array. A
// window holds k consecutive grid rows; one walk uses one iterator, created
// as the host service "INaxGridIter" and released at the end.
//
// Window rows are numbered 0 to k - 1. Window row 0 is the latest grid row
// of the window and window row j lies j rows before it: rowNumber(j) =
// rowNumber(0) - j. A window of 2r + 1 rows thus has its centre at window
// row r, and begin(r) puts that centre on the first grid row.
//
// Columns: a row array holds rowLength() entries; entry c is grid column
// colMin - margin + c, so the arrays carry `margin` entries beyond the first
// and the last column of the grid on each side (always empty). Each entry is
// the point in that cell, 0 for an empty cell. Window rows before the first
// or after the last grid row are empty.
//
// Validity: isValid(c, j) is true only when c lies in 0..rowLength - 1, j in
// 0..k - 1, window row j on a grid row, the cell holds a point, and that
// point is set in the mask given to init (every point counts without a
// mask). Outside the grid it is false, so a test at a border cell needs no
// special case.
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class INaxGridArray;

class INaxGridIter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridIter";

    // [0] A window of `rows` rows over the grid (whose index is built
    // here) with `margin` empty columns on each side; the mask (may be null)
    // decides validity. The two trailing flags are passed as 1 by every
    // caller (row arrays filled, validity answered); other values change
    // nothing. False for a null grid or fewer than one row.
    virtual bool init(INaxGridArray* grid, const BitVector* mask, int rows, int margin,
                      int fillRows, int answerValidity) = 0;
    // [1] Not used by these callers.
    virtual int cellKey(int row, int column) = 0;
    // [2] Places window row k0 on the first grid row.
    virtual void begin(int k0) = 0;
    // [3] Whether window row k1 has passed the last grid row.
    virtual bool atEnd(int k1) = 0;
    // [4] Moves the window down by `step` rows.
    virtual void next(int step) = 0;
    // [5] The point indices of window row j (rowLength entries), or null for
    // j outside the window.
    virtual const int* row(int j) = 0;
    // [6] Whether column c of window row j holds a valid point (see above).
    virtual bool isValid(int column, int j) = 0;
    // [7] The grid row number of window row j.
    virtual int rowNumber(int j) = 0;
    // [8] Entries per row array: the grid's column count plus twice the margin.
    virtual int rowLength() = 0;
};
