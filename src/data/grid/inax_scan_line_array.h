#pragma once
// INaxScanLineArray: the line topology of a line scan. Point i (1-based)
// carries three numbers, its record: the scan (pass) it was taken in (the
// field called line number here), the line within that scan (the position
// key) and its position along that line (the third value). A scan line is
// the points of one (scan, line) pair, ordered by the third value (see
// host_api/iscan_line_util.h); scans are numbered from 1 and the empty
// record (0, 0, 0) marks a point without one;
// line records attach a unit direction to (line, position) pairs, and an
// index leads from a line number to its first record. Line and position
// numbers are unsigned 16-bit values: an argument above 65535 never matches.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"
#include "runtime/nax_mm_array.h"

class BitVector;

class INaxScanLineArray : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxScanLineArray";
    using IndexArray = NaxMM::Array<int, NaxMM::Splitter<int>>;

    // The three numbers of one point.
    struct Point {
        uint16_t line = 0;
        uint16_t position = 0;
        uint16_t value = 0;
        bool operator==(const Point& o) const {
            return line == o.line && position == o.position && value == o.value;
        }
    };

    // [0] A new copy (count 0; the caller adds the first reference).
    virtual INaxScanLineArray* clone() const = 0;
    // [1] Becomes a copy of a scan-line array of this class (points, line
    // records, line index, line count); any other source is ignored.
    virtual void copyFrom(INaxUnknown* source) = 0;
    // [2] Keeps the points 1..count that are members, in order; answers the
    // new count.
    virtual int keep(const BitVector& members) = 0;
    // [3] New point i = old point perm[i] for i = 1..count.
    virtual void permute(const IndexArray& perm) = 0;
    virtual int pointCount() const = 0;          // [4]
    virtual int setPointCount(int n) = 0;        // [5] unchecked; answers n
    virtual int pointPosition(int i) const = 0;  // [6]
    // [7] Clears `out`, then sets every point of the line.
    virtual void selectLine(BitVector& out, int line) const = 0;
    virtual int pointLine(int i) const = 0;   // [8]
    virtual int pointValue(int i) const = 0;  // [9]
    // [10] Pads with (0, 0, 0) points up to i - 1, stores point i and raises
    // the line count to `line`.
    virtual void setPoint(int i, int line, int position, int value) = 0;
    // [11] Fills each output given; answers the value.
    virtual int getPoint(int i, int* line, int* position, int* value) const = 0;
    // [12]
    virtual void getPoint(int i, int& line, int& position, int& value) const = 0;
    virtual void append(int line, int position, int value) = 0;  // [13]
    virtual void appendZero() = 0;                               // [14]
    // [15] Drops the last point (an empty array stays empty); answers it.
    virtual Point removeLast() = 0;
    // [16] 0 for an empty array, else the line count.
    virtual int lineCount() const = 0;
    // [17] Clears `out`, then sets every point with that line and position.
    virtual void selectKeyPair(BitVector& out, int line, int position) const = 0;
    // [18] Appends a line record with the direction normalised (one of
    // length 1 within 1e-6 kept as it is) and held in floats; false, and
    // nothing stored, unless (line, position) comes after the last record.
    virtual bool appendLineDirection(int line, int position, const NaxVector& direction) = 0;
    // [19] The direction of the record (line, position), or the zero vector.
    virtual NaxVector lineDirection(int line, int position) const = 0;
    // [20] Point storage for n + 1 points; the count stays.
    virtual int resize(int n) = 0;
    // [21] No points and line count 1; the line records stay.
    virtual void clear() = 0;
    virtual bool isEmpty() const = 0;  // [22]
    // [23]-[25] Residency of the point storage.
    virtual bool pageIn() = 0;
    virtual int releasePages() = 0;
    virtual bool isResident() const = 0;
};
