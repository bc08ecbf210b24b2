#pragma once
// IDistTree: the host's nearest-point search over the live points of a
// reference point set, for distances from other points to that set. Every
// look-up of "IDistTree" gives a new tree (the caller owns it). Distances are
// model units; points are numbered 1..n as in the reference set.
//
// Threads: after build, every query may run on many threads at once.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IComplex0D;

class IDistTree : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IDistTree";

    // slot 0: Indexes the set's live points (those not in its exclusion set,
    // as they are now). False for a null set.
    virtual bool build(IComplex0D* set) = 0;
    // slot 1: The nearest indexed point to `query` (three doubles) within
    // `limit` (inclusive; ties: the lowest number): answers the squared
    // distance, writes its position to `nearest` (three doubles) and its
    // number to *index. None within the limit: answers the largest double,
    // *index 0, nearest untouched.
    virtual double nearest(const double* query, double* nearest, int* index, double limit) = 0;
    // slot 2: The same search; answers the number (0 for none) and writes
    // the position to `position` when found.
    virtual int nearestWithin(const double* query, double* position, double limit) = 0;
    // Cells. The tree splits a cube around the reference points (centred on
    // their bounding box, side their largest extent) into eighths exactly
    // kCodeDepth = 10 times, in the cell coding of host_api/ioctree.h: a
    // cell code is a leading 1 (bit 30) above 30 interleaved bits, three per
    // level, so code >> (30 - 3 L) is the key of the cell of depth L (2^L
    // cells along each side of the cube), for L = 0..10.
    static constexpr int kCodeDepth = 10;

    // slot 3: The cell code of reference point `point`; -1 when the point is
    // not indexed.
    virtual int cellCode(int point) const = 0;
    // slot 4: The cell code of a position (three doubles) in the same
    // coding, for positions of other points; -1 when it lies outside the
    // cube (or is not finite).
    virtual int cellCodeAt(const double* position) const = 0;
};
