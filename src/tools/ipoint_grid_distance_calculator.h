#pragma once
// IPointGridDistanceCalculator: distances between every ordered pair of a
// list of host scans, each placed by its 4 x 4 transform; the scan form of
// IPointDistanceCalculator. Made by the interface name
// "IPointGridDistanceCalculator".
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

    // slot 0: The scans (1..count), their transforms and the measurement's
    // limit, share of points measured and whether all points are measured.
    virtual bool attachAndSet(INaxScan* const* scans, const Matrix4* transforms, int count,
                              double limit, double fraction, bool allPoints) = 0;
    // slot 1: The distances of scan i's measured points from scan j to the
    // sink; each point of j keeps the smallest distance measured to it.
    virtual void measure(IDistributionInfo* sink, int source, int target,
                         NaxMM::Array<double>* perTargetMinimum) = 0;
};
