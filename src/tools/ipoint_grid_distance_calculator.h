#pragma once
// IPointGridDistanceCalculator: distances between every ordered pair of a
// list of host scans, each placed by its 4 x 4 transform; the scan form of
// IPointDistanceCalculator (PointGridDistanceCalculator). Made by the
// interface name "IPointGridDistanceCalculator".
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/nax_mm_array.h"

class IDistributionInfo;
class INaxScan;
class Matrix4;

class IPointGridDistanceCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridDistanceCalculator";

    // slot 0: The scans (1..count, borrowed), their transforms, the largest
    // distance counted (also the projection's tolerance), the share of the
    // source points measured and a flag kept with them. True. (Also
    // `setInputs`.)
    virtual bool attachAndSet(INaxScan* const* scans, const Matrix4* transforms, int count,
                              double limit, double fraction, bool flag) = 0;
    // slot 1: A random share of the source scan's points, brought into the
    // target's frame, projected onto the target's surface: every distance up
    // to the limit goes to the sink, and with an array (indexed by source
    // point) a point keeps the smaller distance in magnitude. It reports to
    // the host's progress service every 1024 points and stops at a cancel:
    // false, the sink and the array then hold part of the distances.
    virtual bool measure(IDistributionInfo* sink, int target, int source,
                         NaxMM::Array<double>* perSourceMinimum) = 0;
    // slot 2: measure (sink, i, j, null) for every ordered pair i != j, one
    // step of a progress split each, until a cancel.
    virtual void measureAll(IDistributionInfo* sink) = 0;
};
