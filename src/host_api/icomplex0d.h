#pragma once
// IComplex0D: the host's point set, an unordered cloud over arrays the host
// or a caller keeps: points 1..n (n = the size of the point array), an
// optional normal per point, an exclusion set of the points not to be
// processed (the live points are 1..n minus it) and, for points taken from
// line scans, their scan-line data. The set keeps pointers to these objects
// and never copies them; they must outlive the set's use.
//
// Every look-up of "IComplex0D" gives a new, empty set (the caller owns it);
// a host object that holds points may also answer "IComplex0D" with its own
// set. A set may also answer "INaxProgressObject": algorithms that take it
// as their input copy its progress settings.
//
// The read getters are for reading; the writable getters return the same
// objects for writing (a set over another's arrays answers the arrays it was
// given).
//
// Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class INaxScanLineArray;
class RealPArray;

class IComplex0D : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D";

    // slot 0: Builds the set over the given arrays: `points` (required),
    // `exclusion` (null: the set makes and owns an empty one, so the getters
    // always answer a set), `normals` (null: no normals) and `normalsUsable`
    // (non-zero when the normals are consistently oriented, see
    // orientation). Replaces what an earlier init set. False, nothing
    // changed, when points is null.
    virtual bool init(RealPArray* points, BitVector* exclusion, RealPArray* normals,
                      int normalsUsable) = 0;
    // slots 1, 2: The point array; null before init.
    virtual RealPArray* points() const = 0;
    virtual RealPArray* writablePoints() = 0;
    // slots 3, 4: The normal array (indexed like the points), or null.
    virtual RealPArray* normals() const = 0;
    virtual RealPArray* writableNormals() = 0;
    // slots 5, 6: The exclusion set; null before init.
    virtual BitVector* exclusion() const = 0;
    virtual BitVector* writableExclusion() = 0;
    // slots 7, 8: The scan-line data of the points (line and position of
    // each), null when the points are not a line scan.
    virtual INaxScanLineArray* scanLines() const = 0;
    virtual INaxScanLineArray* writableScanLines() = 0;
    // slot 9: True when a normal array with at least n entries is attached.
    virtual bool hasNormals() const = 0;
    // slot 10: Tells the set that its normals were edited; `oriented`
    // non-zero says they are now consistently oriented, 0 that their signs
    // may be arbitrary. Answers the number of such notices so far.
    virtual int notifyNormalsChanged(int oriented) = 0;
    // slot 11: The normal array when the set has normals and they count as
    // consistently oriented; null otherwise.
    virtual const RealPArray* orientation() const = 0;
    // slot 12: Lets the host page the set's data out (the point and normal
    // arrays and the exclusion set); a later read pages it in again.
    virtual void releaseMemory() = 0;
    // slot 13: Attaches the scan-line data of the points (kept, not owned,
    // like the other arrays; null detaches), so that line algorithms over a
    // set built by init see the lines of the points it was built from.
    virtual void setScanLines(INaxScanLineArray* lines) = 0;
};
