#pragma once
// IScan: the host's object for one ordered scan: its points, their grid
// cells, normals, valid-point mask and selection, and its neighbour
// look-ups. Grid algorithms and grid attributes hold it without owning it.
//
// This is the first form of the interface: the operations that the grid
// attributes and the scan attributes use. The further operations of the
// host scan (progress object, update and change notices, scanner frame,
// locators, masks of points, edge pairing, sorting by grid, residency) come
// with the grid algorithms that call them; the slot numbers in brackets
// give each operation's place in the host scan's full list. The grid
// attributes reach some operations under other slot numbers; those are
// named in the comments ("attributes: slot n").
//
// Grid neighbours. The neighbour operations look at the cell one row or one
// column away from a point's cell. `neighbour` takes a direction 0 to 3,
// the same numbering as the direction part of a grid edge code halved:
//   0: the previous row    (row - 1, same column)   = prevRowNeighbour
//   1: the next column     (same row, column + 1)   = nextColumnNeighbour
//   2: the next row        (row + 1, same column)   = nextRowNeighbour
//   3: the previous column (same row, column - 1)   = prevColumnNeighbour
// The flag chooses which points count: 0 only points of the scan's valid
// mask, 1 any point in the cell. The answer is the point, or 0 when the
// cell lies outside the grid, holds no point or none that counts.
//
// Grid edges. An edge code is point * 8 + direction (0 to 7): the side of
// the point's cell towards the neighbouring cell, 0 and 1 the previous row,
// 2 and 3 the next column, 4 and 5 the next row, 6 and 7 the previous
// column (the two codes of a side are its two orientations). Codes below 8
// name no edge.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class BitVector;
class INaxGridArray;
class IRealPArray;
class NaxGridPoint;

class IScan : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScan";

    // [0] 1 for a spherical scan (its points were seen from centre()).
    virtual int scanType() = 0;
    // [8] The point array (attributes: slot 12); its size is the point count.
    virtual IRealPArray* points() = 0;
    // [9] The grid cell of every point (attributes: slot 14).
    virtual INaxGridArray* grid() = 0;
    // [10] The normal array, or null when the scan has none.
    virtual IRealPArray* normals() = 0;
    // [11] The scan's own valid-point mask (attributes: slot 20, the region
    // whose boundary the grid utility collects).
    virtual BitVector* validPoints() = 0;
    // [12] Replaces the valid-point mask by a copy of `mask`.
    virtual void setValidPoints(const BitVector& mask) = 0;
    // [14]-[17] The neighbours of a point, flag as above; <= 0 for none.
    virtual int prevRowNeighbour(int point, int flag) = 0;
    virtual int nextRowNeighbour(int point, int flag) = 0;
    virtual int prevColumnNeighbour(int point, int flag) = 0;
    virtual int nextColumnNeighbour(int point, int flag) = 0;
    // [18] The point in the cell (one set in `mask` when a mask is given),
    // 0 when there is none.
    virtual int hasPointAt(const NaxGridPoint& cell, const BitVector* mask) = 0;
    // [27] The point of an edge code: code / 8.
    virtual int edgePoint(int edge) = 0;
    // [35] The centre of a spherical scan: the scanner position.
    virtual NaxVector centre() = 0;

    // Additions to the host's list.
    // [39] The scan's selection: points picked by the user (never null).
    virtual BitVector* selection() = 0;
    // [40] The neighbour in direction 0 to 3, flag as above (attributes:
    // slot 24, called with flag 0).
    virtual int neighbour(int point, int direction, int flag) = 0;
    // [41] Both end points of an edge (attributes: slot 46). The first is the
    // edge's point; the second is the valid point across the edge, or the
    // first again when the cell across holds no valid point (always so for
    // a boundary edge). Both 0 for a code that names no edge.
    virtual void edgeEndPoints(int edge, int* first, int* second) = 0;
};
