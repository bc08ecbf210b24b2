#pragma once
// IComplex0D_OverlapDetector: compares other points with the attached point
// set (the reference) and tells which of them overlap it: by the distance
// to the nearest reference point, or by occupancy of the reference's cells
// with agreeing normals. Made by the interface name
// "IComplex0D_OverlapDetector". Without an input every operation does
// nothing (answers 0). Points of both sets are numbered from 1.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class BitVector;
class IComplex0D;
class IDistributionInfo;
class Matrix4;
class RealPArray;

class IComplex0D_OverlapDetector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_OverlapDetector";

    // slot 0: Binds the reference point set and builds its distance tree.
    // False when an input is already bound or for null.
    virtual bool setInput(IComplex0D* input) = 0;
    // slot 1: The distance of every other point in `points` to the nearest
    // reference point (the others get the largest double); `points` becomes
    // the result vector of selectByDistance. 0 when done, -1 when cancelled.
    virtual int computeDistances(RealPArray* other, BitVector* points) = 0;
    // slot 2: result := the other points (those not in `skip`; positions
    // and normals turned by `transform` when given) whose cell of depth
    // `level` (clamped to 5..9) holds a working reference point, and whose
    // nearest reference point's normal does not point against their own
    // (when both sides have normals). Answers 0, or -1 when the user
    // cancelled (the result vector then as it was).
    virtual int selectByCells(RealPArray* other, RealPArray* otherNormals, BitVector* skip,
                              BitVector* result, int level, const Matrix4* transform) = 0;
    // slot 3: result := the measured other points nearer than the limit.
    virtual void selectByDistance(double limit) = 0;
    // slot 4: Does nothing.
    virtual void reserved4() = 0;
    // slot 5: Feeds the distances of the selected measured points to the
    // sink (along the reference normal when the reference has normals); with
    // a per-point array, each reference point keeps the smallest magnitude
    // measured for the points whose nearest it is.
    virtual void reportDistances(IDistributionInfo* sink,
                                 NaxMM::Array<double>* perPointMinimum) = 0;
};
