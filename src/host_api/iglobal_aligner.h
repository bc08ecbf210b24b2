#pragma once
// IGlobalAligner: registration of several ordered scans to each other by
// iterated closest points (made by IGlobalAlignerUtil::createAligner).
//
// Every scan that is not pinned is aligned to all the others, round after
// round: in a round each such scan, in the order added, takes one rigid
// step towards the union of the other scans where they stand
// (point-to-plane where the others have normals).
// Pinned scans stay where they are; when none is pinned the first scan
// stays. The scans' placements (the document's object transforms) are
// taken into account; the result is a correction of each scan's placement
// that IGlobalAlignerUtil::complete moves into the scan's data.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxDocObject;
class INaxScan;

class IGlobalAligner : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGlobalAligner";

    // slot 0: Adds a scan with whether it is pinned, and its document object
    // (its placement is read from the graphics service; null: the identity).
    // False for a null scan.
    virtual bool addScan(INaxScan* scan, bool pinned, INaxDocObject* object) = 0;
    // slot 1: Samples every scan (valid points with normals) and indexes
    // them. False with fewer than two scans that hold points.
    virtual bool prepare() = 0;
    // slot 2: A coarse start: each free scan takes steps against the others
    // with a pairing distance that shrinks from 10 % to 2 % of the scene's
    // box diagonal. False before prepare.
    virtual bool preAlign() = 0;
    // slot 3: Rounds until the largest step deviation (the square root of
    // Matrix4::identityDeviation of a scan's step: in length units, about
    // how far the step moves a point near the origin) stays below
    // `maxDeviation` for `convergeRounds` rounds in a row (values below 1
    // count as 1), or after `maxIterations` rounds (0 makes none). False
    // before prepare.
    virtual bool align(int maxIterations, double maxDeviation, int convergeRounds) = 0;
    // slot 4: The rounds the last align made.
    virtual int rounds() = 0;
    // slot 5: The correction found for scan i (1-based, in the order added)
    // in world coordinates (the identity for a bad index).
    virtual void correction(int i, double out[16]) = 0;
};
