#pragma once
// IScanLineUtil: the host's walk over the scan lines of a point set. Every
// look-up of "IScanLineUtil" gives a new utility (the caller owns it); bound
// to a point set, it answers the set's lines one by one as line records
// (IScanLineRecord).
//
// Records. A point's scan-line record (INaxScanLineArray) holds three
// numbers: the scan (pass) it was taken in, the line within that scan and
// its position along the line (the array's fields line, position and
// value). The array's line records hold the scanner's viewing direction of
// a (scan, line), pointing from the scanner towards the surface.
//
// Lines. The lines are fixed at bind time: the points that are live (not in
// the set's exclusion set) and, when a subset is given and not empty,
// members of it, grouped by (scan, line); lines in increasing (scan, line);
// the points of a line in increasing position, then point number. No line
// is empty. Scans are numbered from 1: a point whose scan is 0 (the empty
// record that points added after the scan get) belongs to no line.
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
    // slot 2: The position of the j-th point as the set holds it now; the
    // zero vector for j outside 1..pointCount(). (The boundary detector calls
    // it position.)
    virtual NaxVector point(int j) const = 0;
    // slot 3: The scan (pass) of the line. (The shader's same-pass test calls
    // it the line number, the resampler the line's kind.)
    virtual int scanNumber() const = 0;
    // slot 4: The line within its scan. (scanNumber, lineNumber) is the line
    // number the converter asks the scanner record for.
    virtual int lineNumber() const = 0;
    // slot 5: The scanner record's viewing direction of the line: the line
    // record of (scan, line), the zero vector when there is none.
    virtual NaxVector viewDirection() const = 0;
    // slot 6: The fallback viewing direction: the normalised mean of the
    // recorded directions of the lines of the same scan that hold a live
    // point; zero when none.
    virtual NaxVector fallbackViewDirection() const = 0;
};

class IScanLineUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScanLineUtil";

    // slot 0: Binds the utility to a point set: an object answering
    // "IComplex0D" (or a point object answering "INaxPoints", whose point
    // set, complexView, is taken), its points, exclusion set and scan-line
    // records as they are now; with a non-empty subset only its members
    // take part (null or empty: all live points). False, and no lines, for
    // null, an object that is neither, or a set without scan-line records.
    virtual bool bind(INaxUnknown* pointSet, const BitVector* subset) = 0;
    // slot 1: The number of lines (0 when not bound).
    virtual int lineCount() const = 0;
    // slot 2: Line i (1..lineCount()); null outside.
    virtual IScanLineRecord* line(int i) = 0;
    // slot 3: The median distance between consecutive points of a line over
    // all bound lines (the lower one of an even count); 0 when no line has
    // two points.
    virtual double tolerance() const = 0;
};
