#pragma once
// IPointOverlapFinder: selects the points where two point sets overlap,
// through one overlap detector ("IComplex0D_OverlapDetector") per side:
// the detector over side A tests B's points and writes B's selection, the
// detector over side B tests A's points and writes A's. Both selections are
// copied when the finder binds, so that cancel puts them back. Records no
// undo step. Made by the interface name "IPointOverlapFinder". Operations in
// slot order; the commands know some of them by other names (noted below).

#include "frame/nax_object.h"

class BitVector;
class Matrix4;
class RealPArray;

class IPointOverlapFinder : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointOverlapFinder";

    // slot 0: Binds two point sets given by their arrays (positions,
    // normals or null, the selection written: the caller's subset), each
    // with a value kept for it; `matrix` (or null) takes side A's
    // coordinates into side B's frame. True.
    virtual bool setInputs(RealPArray* positionsA, RealPArray* normalsA, BitVector* subsetA,
                           int valueA, RealPArray* positionsB, RealPArray* normalsB,
                           BitVector* subsetB, int valueB, const Matrix4* matrix) = 0;
    // slot 1: Binds two objects answering "INaxPoints" (their point sets and
    // selections) and copies both selections. False, nothing kept, when
    // either is no point object or the finder is bound already.
    virtual bool attach(INaxUnknown* objectA, INaxUnknown* objectB) = 0;
    // slot 2: Makes the detector over side A and, unless sideAOnly, the one
    // over side B; each selection a detector writes becomes all points when
    // empty and loses its set's deleted points. (Also called prepare.)
    virtual void start(bool sideAOnly) = 0;
    // slot 3: Runs the detectors at the cell level (5..9; below 5 counts as
    // 5, above 9 as 9) and tells both objects; answers the last detector's
    // result (0), or -1 when the user cancelled (both selections then as
    // the run found them). (Also called select.)
    virtual int run(int level) = 0;
    // slot 4: Keeps both selections and drops the detectors (the command's
    // OK).
    virtual void finish() = 0;
    // slot 5: Puts both selections back as they were at attach and drops
    // the detectors (the command's cancel).
    virtual void cancel() = 0;
};
