#pragma once
// IScan: the host's object for one ordered scan: its points, their grid
// cells, normals, per-point sets and neighbour look-ups. Grid algorithms,
// grid tools and grid attributes hold it without owning it.
//
// The model. A scan holds a point array (which may carry colours), an
// optional normal array and one grid cell (row, column) per point. Points
// are 1-based and numbered row by row in grid order (row, then column);
// index 0 means "no point". Its per-point sets are BitVector objects that
// stay the same objects for the scan's life (tools keep pointers to them):
//   - points with data: the points the scan holds. A point leaves the scan
//     (markPoints) by leaving this set and every other one; its cell stays
//     in the arrays until the host drops it (see below);
//   - valid points: the points that take part in grid algorithms, always
//     points with data. A valid point anchors the grid quad (the point, the
//     next column, the next row and column, the next row) that algorithms
//     may use. Every point read from a file is valid;
//   - the selection, and the scan object's further sets.
// A point without data keeps its cell while the command that removed it
// runs, so that indices held by tools stay good; when the command ends the
// host drops such points from every array and set and renumbers the rest
// row by row.
//
// Operations in slot order ([n]); the slots from [39] on are additions of
// this host. The stand-in host implements every one of them as said here
// (host/grid/stand_in_scan.h).
//
// Grid neighbours. The neighbour operations look at the cell one row or one
// column away from a point's cell. `neighbour` takes a direction 0 to 3,
// the same numbering as the direction part of a grid edge code halved:
//   0: the previous row    (row - 1, same column)   = prevRowNeighbour
//   1: the next column     (same row, column + 1)   = nextColumnNeighbour
//   2: the next row        (row + 1, same column)   = nextRowNeighbour
//   3: the previous column (same row, column - 1)   = prevColumnNeighbour
// The flag chooses which points count. For `neighbour`: 0 only valid
// points, 1 any point with data. For the four named operations
// (prevRowNeighbour, nextRowNeighbour, prevColumnNeighbour,
// nextColumnNeighbour): 0 only valid points, 1 the neighbour only when it
// anchors a complete quad (its next column, next row and diagonal cells
// hold points with data). The answer is the point, or 0 when the cell lies
// outside the grid, is empty or holds no point that counts.
//
// Grid edges. An edge code is point * 8 + direction (0 to 7): the side of
// the point's cell towards the neighbouring cell, 0 and 1 the previous row,
// 2 and 3 the next column, 4 and 5 the next row, 6 and 7 the previous
// column (the two codes of a side are its two orientations). Codes below 8
// name no edge.

#include "data/arrays/dyn_array.h"
#include "frame/nax_object.h"
#include "geometry/matrix4.h"
#include "geometry/nax_vector.h"
#include "runtime/nax_mm_int_array.h"

class BinInput;
class BitVector;
class INaxGridArray;
class INaxGridLocator;
class IRealPArray;
class NaxGridPoint;
class ProgressCallbackBase;

// The row and the column step of each neighbour direction 0 to 3 (above).
inline constexpr int kGridRowStep[4] = {-1, 0, 1, 0};
inline constexpr int kGridColumnStep[4] = {0, 1, 0, -1};

// Where the scanner stood and how it was turned: its position, its axes (the
// columns of the rotation part: x, y, z; translation zero) and the position
// again.
struct ScannerFrame {
    NaxVector position;
    Matrix4 axes;
    NaxVector origin;
};

class IScan : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScan";

    // Scan types: seen from one centre (every scan opened from a file), or
    // along one direction (scans made from a point array and a grid).
    static constexpr int kAlongDirection = 0;
    static constexpr int kFromCentre = 1;

    // [0] The scan type (above).
    virtual int scanType() = 0;
    // [1] The scan's progress object (the document's progress display and
    // its cancel key); algorithms copy its settings. Never null.
    virtual ProgressCallbackBase* progressCallback() = 0;
    // [2] After points, grid or sets changed: the cell map and the derived
    // values (bounds, ranges) follow.
    virtual void update() = 0;
    // [3] After points and cells were appended to the arrays (the simple
    // hole filler calls it with (1, 0, 0)): the appended points become
    // points with data and valid; a scan with normals gives each its normal
    // from its grid neighbours, turned towards the scanner.
    virtual void pointsChanged(int a, int b, int c) = 0;
    // [4] The viewing direction at a cell: the unit vector from the centre
    // to the cell's point (seen from a centre; (0, 0, 0) for an empty cell
    // or a point on the centre), the common direction (along a direction).
    // False for an empty cell of a scan seen from a centre.
    virtual bool viewDirection(NaxVector& out, int row, int column) = 0;
    // [5] The scanner's frame: the centre, the scanner's axes, the centre.
    virtual void scannerFrame(ScannerFrame& out) = 0;
    // [6] The least and greatest distance from the centre to a point with
    // data; both 0 without points.
    virtual void valueRange(double& least, double& greatest) = 0;
    // [7] The median distance between the points of neighbouring cells
    // over a sample of the valid points; 1 when there is no such pair.
    virtual double distanceScale() = 0;
    // [8] The point array (attributes: slot 12); its size is the number of
    // cells held, points without data included.
    virtual IRealPArray* points() = 0;
    // [9] The grid cell of every point (attributes: slot 14).
    virtual INaxGridArray* grid() = 0;
    // [10] The normal array, or null when the scan has none.
    virtual IRealPArray* normals() = 0;
    // [11] The valid points (attributes: slot 20, the region whose boundary
    // the grid utility collects).
    virtual BitVector* validPoints() = 0;
    // [12] Makes the valid points a copy of `mask` less the points without
    // data; safe when `mask` is validPoints() itself.
    virtual void setValidPoints(const BitVector& mask) = 0;
    // [13] The grid quad of a point: the point, the next row, the next row
    // and column, the next column; 0 for a cell that holds no point with
    // data. All four 0 for a point without data.
    virtual void quadCorners(int point, int corners[4]) = 0;
    // [14]-[17] The neighbours of a point, flag as above; <= 0 for none.
    virtual int prevRowNeighbour(int point, int flag) = 0;
    virtual int nextRowNeighbour(int point, int flag) = 0;
    virtual int prevColumnNeighbour(int point, int flag) = 0;
    virtual int nextColumnNeighbour(int point, int flag) = 0;
    // [18] The point with data in the cell (one set in `mask` when a mask
    // is given), 0 when there is none.
    virtual int hasPointAt(const NaxGridPoint& cell, const BitVector* mask) = 0;
    // [19], [20] The scan's two locators (their kind() says which), or null
    // while the scan has none: kind 1 for a scan seen from a centre, kind 2
    // once a planar locator (one viewing direction) was computed.
    virtual INaxGridLocator* locator() = 0;
    virtual INaxGridLocator* secondLocator() = 0;
    // [21] Whether the scan has a locator of that kind.
    virtual bool hasLocator(int kind) = 0;
    // [22] After the grid was rebuilt: the cell map follows.
    virtual void gridChanged() = 0;
    // [23] `out` := the members of `mask` that are points with data. One
    // numbering serves the scan's points and its sets, so the members keep
    // their numbers. The flag is 0.
    virtual void pointsInMask(BitVector& out, const BitVector& mask, int flag) = 0;
    // [24] The inverse of pointsInMask: `out` := the members of `points`
    // that are points with data.
    virtual void maskOfPoints(BitVector& out, const BitVector& points) = 0;
    // [25] Stores the scan parameter (the processing record answers it).
    virtual void setParameter(int value) = 0;
    // [26] The members of `points` leave the scan: no longer valid, no
    // data, out of every per-point set. `removed`, when given, receives
    // them (those that had data). The flag is passed on by the callers and
    // not used.
    virtual void markPoints(const BitVector& points, int flag, BitVector* removed) = 0;
    // [27] The point of an edge code: code / 8; 0 for codes below 8.
    virtual int edgePoint(int edge) = 0;
    // [28] The same edge seen from the cell across: that cell's point * 8 +
    // the opposite direction with its lowest bit flipped, when the cell
    // holds a valid point; the code itself otherwise (an edge on the border
    // of the valid points). Writes the answer into `out` and answers `out`.
    virtual int* pairedEdge(int* out, int edge) = 0;
    // [29] The box of the points with data: minimum x, y, z, maximum x, y,
    // z (an empty box, minimum above maximum, without points).
    virtual void bounds(double box[6]) = 0;
    // [30] After the valid points were edited in place.
    virtual void validityChanged() = 0;
    // [31] `out` := the points with data.
    virtual void pointsWithData(BitVector& out) = 0;
    // [32] Reads a scan file of a known type from the stream: a range-grid
    // PLY, or a PTX holding one scan, told apart by their first bytes. The
    // scan then holds the file's points (all valid) and nothing else. False,
    // nothing changed, when the stream holds neither or is malformed.
    virtual bool read(BinInput& in) = 0;
    // [33] Re-sorts the points, their colours, normals and cells into grid
    // order (row, then column) and renumbers every set of `sets` (may be
    // null; null entries skipped, a set listed twice renumbered once) and
    // every per-point set of the scan. Points appended since the scan last
    // took stock become points with data first (not valid: the caller says
    // which are). `permutation` (may be null) receives a new paged int array
    // mapping old to new indices (entries 1..size; the caller deletes it);
    // `remapping` (may be null) receives a further remapping of edge codes,
    // null in this host. False when nothing could be sorted.
    virtual bool sortByGrid(DynArray<BitVector*>* sets, NaxMM::IntArray** permutation,
                            INaxUnknown** remapping) = 0;
    // [34] Told twice by the flipper: before it reorders the rows and after.
    // On the second notice, when the grid has more than one row, the scan's
    // normals are negated (the mirrored grid turns its surface round).
    virtual void reorder() = 0;
    // [35] The centre of a scan seen from a centre: the scanner position
    // (the origin for a scan along a direction).
    virtual NaxVector centre() = 0;
    // [36]-[38] Residency of the scan's data: load it, let it go (the
    // host's `release`), whether it is in memory.
    virtual bool pageIn() = 0;
    virtual bool releasePages() = 0;
    virtual bool isResident() = 0;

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

    // Point states. A point state is a number naming one class of the
    // scan's points, the points an operation on the scan works on:
    //   1 (kAllPoints)       every point with data;
    //   2 (kValidPoints)     the valid points;
    //   3 (kSelectedPoints)  the points of the selection.
    // The scan keeps a current state: the class the user works on now,
    // chosen by the host. 0 names no class and stands for the current state.
    enum PointState { kCurrentState = 0, kAllPoints = 1, kValidPoints = 2, kSelectedPoints = 3 };
    // [42] The point array the point states count over: its size sizes the
    // bit vectors that hold points of the scan.
    virtual IRealPArray* statePoints() = 0;
    // [43] The state itself, or the current state for 0 (kCurrentState).
    virtual int pointState(int state) = 0;
    // [44] Fills `out` with the points in a state (0: the current state):
    // mode 0 replaces its members, mode 1 adds to them. False, and `out`
    // unchanged, for a number that names no state.
    virtual bool pointsInState(BitVector& out, int state, int mode = 0) = 0;
    // [45] The number of the scan's data source, for the host's display
    // settings (INaxScanDisplaySettings::setSource); one per scan.
    virtual int sourceId() = 0;
    // [46] After the points with data changed as a set (a command swapped
    // them): the cell map and the derived values are out of date and follow
    // on the next look-up.
    virtual void invalidate() = 0;
};
