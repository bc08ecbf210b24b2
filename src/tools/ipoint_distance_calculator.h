#pragma once
// IPointDistanceCalculator: distances between every ordered pair of a list
// of host point objects, each placed by its 4 x 4 transform into the world:
// the source object's points (a random share of its selection, or of all
// its live points) against the target object's surface, through the overlap
// detector ("IComplex0D_OverlapDetector"). Records no history. Made by the
// interface name "IPointDistanceCalculator".
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class IDistributionInfo;
class INaxPoints;
class Matrix4;

class IPointDistanceCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointDistanceCalculator";

    // slot 0: Copies the objects (1..count) and their transforms. False for
    // no objects or when objects are set already. (Also called attach.)
    virtual bool setObjects(INaxPoints* const* objects, const Matrix4* transforms, int count) = 0;
    // slot 1: The distance limit, the share of source points measured and
    // whether all live points are measured (their selection then becomes
    // the points found within the limit); objects without normals get them
    // computed, each into its own progress (an object without a point gets
    // none). True; false when the user
    // cancelled (the normals computed here then taken back).
    // (Also called setParameters.)
    virtual bool prepare(double limit, double fraction, bool allPoints) = 0;
    // slot 2: Every ordered pair (i, j), i != j, in order, with progress
    // (each pair in its share of it). True; false when the user cancelled
    // (the selections the pairs replaced then put back).
    virtual bool computeAll(IDistributionInfo* sink) = 0;
    // slot 3: The distances of object i's measured points within the limit
    // from object j (along j's normals, absolute) to the sink; with
    // perTargetMinimum each point of j keeps the smallest distance measured
    // to it. Measures nothing when the host gives no point set view or
    // overlap detector. Reports into object j's progress; true, false when
    // the user cancelled (nothing reported, i's selection untouched).
    // (Also called measure.)
    virtual bool computePair(IDistributionInfo* sink, int source, int target,
                             NaxMM::Array<double>* perTargetMinimum) = 0;
};
