#pragma once
// IComplex0D_Modifier: what operation classes and other algorithms use to
// drive any algorithm over an unordered point set (a point cloud): the input
// point set, a user selection narrowing the points worked on, the host's
// octree over them, four neighbourhood radii (scale indices 0..3, smallest to
// largest; any other index means 2), a per-point curvature measure, the
// octree's per-point arrays, and residency of the run's data.
//
// Points are numbered 1..n; bit 0 of every point BitVector is never a point.
// Radii are in the octree's integer units (host_api/ioctree.h).
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class BitVector;
class IComplex0D;
class IOctree;
class IPtNbhd;
class ProgressCallbackBase;
class RealPArray;

class IComplex0D_Modifier : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_Modifier";

    // slots 0, 1: Binds the modifier to a point set, writable or read-only.
    // False, nothing changed, for null.
    virtual bool setInput(IComplex0D* input) = 0;
    virtual bool setInput(const IComplex0D* input) = 0;
    // slot 2: The modifier's progress part.
    virtual ProgressCallbackBase* progressCallback() = 0;
    // slots 3, 4: Narrows the working selection to a selection (read-only or
    // writable); the pointer is kept either way. False for no working
    // selection or a null or empty selection.
    virtual bool setSelection(const BitVector* selection) = 0;
    virtual bool setSelection(BitVector* selection) = 0;
    // slot 5: The selection last given to setSelection.
    virtual const BitVector* selection() const = 0;
    // slot 6: The points the algorithm works on.
    virtual BitVector* workingSelection() const = 0;
    // slot 7: Indexes the input's live points in a new host octree.
    virtual bool buildOctree() = 0;
    // slot 8: The four radii from a point spacing (model units).
    virtual bool setRadiiFromSpacing(double spacing) = 0;
    // slot 9: The four radii holding about k0..k3 neighbours.
    virtual bool setRadiiFromCounts(int k0, int k1, int k2, int k3) = 0;
    // slot 10: Computes the normalised curvature measure of every working
    // point into the octree's per-point float array; answers the scale used
    // (0 when cancelled).
    virtual float computeCurvature(int mode) = 0;
    // slots 11, 12: The octree (null before buildOctree).
    virtual IOctree* octree() = 0;
    virtual const IOctree* octree() const = 0;
    // slot 13: The radius of a scale index.
    virtual int radius(int scaleIndex) const = 0;
    // slots 14..16: The octree's normal, fitted-vector and per-point float
    // arrays.
    virtual RealPArray* octreeNormals() = 0;
    virtual RealPArray* estimatedNormals() = 0;
    virtual NaxMM::Array<float>* curvatureValues() = 0;
    // slot 17: The octree's own neighbourhood at the radius of a scale index.
    virtual IPtNbhd* nbhd(int scaleIndex) = 0;
    // slots 18..20: Residency of the run's data (memory paging, not mutual
    // exclusion): unlock lets it go and answers the last release's result.
    virtual int unlock() = 0;
    virtual void lock() = 0;
    virtual bool isLocked() const = 0;
};
