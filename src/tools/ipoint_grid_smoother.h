#pragma once
// IPointGridSmoother: smooths a host scan along the scanner rays with the
// grid smoother, applies the result with a limit and a weight, puts the
// scan back, records the smoothing on the scan (PointGridSmoother). Made by
// the interface name "IPointGridSmoother". Operations in slot order; every
// one but attach does nothing (0, false) while the tool is not bound. The
// commands know operations 2 to 4 as setParameters, setLimits and run.

#include "frame/nax_object.h"

class IDistanceInfo;
class IDistributionInfo;

class IPointGridSmoother : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSmoother";

    // slot 0: Binds the object's scan; unless skipHistory, a snapshot of the
    // scan goes to its history first (when it records). The points smoothed:
    // with useActivePoints the scan's active points, else its selection when
    // it has members, else its working points. False for null, an object
    // that is no scan or has no data, a bound tool, or no smoother.
    virtual bool attach(INaxUnknown* object, bool skipHistory, bool useActivePoints) = 0;
    // slot 1: The smoother's run (radius `level`, scheme 1 linear or other
    // quadric, displacements clamped to `scale`); its answer.
    virtual int compute(int level, int scheme, double scale) = 0;
    // slot 2: Applies the displacements with the limit and weight; redraws.
    virtual void apply(double limit, double weight) = 0;
    // slot 3: Writes the smoothing into the scan's processing record;
    // redraws.
    virtual void recordSmoothing() = 0;
    // slot 4: Puts the points back (apply (0, 0)); redraws.
    virtual void restore() = 0;
    // slot 5: Whether the tool is bound.
    virtual bool isAttached() = 0;
    // slot 6: Hands the smoother's statistics to the object.
    virtual bool statistics(IDistanceInfo* receiver) = 0;
    // slot 7: The displacement of one point.
    virtual bool value(int index, double& out) = 0;
    // slot 8: Every point's displacement, in index order, to the sink.
    virtual bool values(IDistributionInfo* sink) = 0;
    // slot 9: Makes the smoother's arrays resident.
    virtual void pageIn() = 0;
};
