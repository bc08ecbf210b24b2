#pragma once
// IScanLineUtil: the host's walk over the scan lines of a point set. Every
// look-up of "IScanLineUtil" gives a new utility (the caller owns it); bound
// to a point set, it answers the set's lines one by one as line records
// (IScanLineRecord).
//
// Lines. A point's scan-line record (INaxScanLineArray) holds three numbers:
// the scan (pass) it was taken in, the line within that scan and its
// position along the line (the array's fields line, position and value).
// A line is the live points (not in the set's exclusion set, and members of
// the mask when one is given) of one (scan, line) pair. Lines come in
// increasing (scan, line); the points of a line in increasing position, then
// point number. Scans are numbered from 1: a point whose scan is 0 (the
// empty record that points added after the scan get) belongs to no line.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class BitVector;

// One line of a bound utility. Points j = 1..pointCount() in the order of
// the line. The record belongs to the utility and lives until it is bound
// again or goes.
class IScanLineRecord : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScanLineRecord";

    // slot 0: The number of points of the line.
    virtual int pointCount() const = 0;
    // slot 1: The point number (1-based, in the point set) of the j-th point;
    // 0 for j outside 1..pointCount(). (The boundary detector calls it
    // pointNumber.)
    virtual int pointIndex(int j) const = 0;
    // slot 2: The position of the j-th point; the zero vector for j outside
    // 1..pointCount(). (The boundary detector calls it position.)
    virtual NaxVector point(int j) const = 0;
};

class IScanLineUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScanLineUtil";

    // slot 0: Binds the utility to a point set: an object answering
    // "IComplex0D" (or a point object answering "INaxPoints", through its
    // point set), its points, exclusion set and scan-line records as they
    // are now; with a mask only its members take part (null: all points).
    // False, and no lines, for null, an object that is neither, or a set
    // without scan-line records.
    virtual bool bind(INaxUnknown* pointSet, const BitVector* mask) = 0;
    // slot 1: The number of lines (0 when not bound).
    virtual int lineCount() const = 0;
    // slot 2: Line i (1..lineCount()); null outside.
    virtual IScanLineRecord* line(int i) = 0;
};
