#pragma once
// IGrid_Smoother: reduces the noise of an ordered scan by moving each point
// along its own scanner ray to the depth of a least-squares surface fitted
// over its grid window (Grid_Smoother). A run computes displacements; a
// separate operation applies them with a limit and a scale. Made by the
// interface name "IGrid_Smoother". Operations in slot order; all answer 0,
// false or nothing while unbound.

#include "frame/nax_object.h"

class BitVector;
class IDistanceInfo;
class IDistributionInfo;

class IGrid_Smoother : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Smoother";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier, without
    // its progress settings); `selection` (may be null, borrowed) limits the
    // points smoothed.
    virtual bool setScan(INaxUnknown* scan, BitVector* selection) = 0;
    // slot 1: Computes the displacements over windows of the radius with the
    // scheme (1 linear, any other quadric), each clamped to `clampDistance`
    // in magnitude; nothing is applied. 1 when done; 0 when unbound, for an
    // empty grid or when the user cancelled (displacements then all 0).
    virtual int smooth(int radius, int type, double clampDistance) = 0;
    // slot 2: Undoes the displacements applied, then moves every point whose
    // displacement v is not 0 and |v| <= limit by v x scale along its ray.
    // (0, 0) puts the points back.
    virtual void applyDisplacements(double limit, double scale) = 0;
    // slots 3, 4: The last run's radius and scheme.
    virtual int radius() = 0;
    virtual int type() = 0;
    // slot 5: Hands the statistics of the absolute displacements to the
    // receiver (IDistanceInfo::copyFrom).
    virtual void statistics(IDistanceInfo* receiver) = 0;
    // slot 6: The displacement of a point; false when a selection limits the
    // run and the point is not in it.
    virtual bool displacement(int point, double& out) = 0;
    // slot 7: Adds the displacement of every point 1 .. n to the sink.
    virtual void forEachDisplacement(IDistributionInfo* sink) = 0;
    // slots 8-10: Releases, loads or tests the residency of the scan's
    // arrays and the displacements. (The first is `release`, a name the
    // reference count holds here.)
    virtual void releasePages() = 0;
    virtual bool pageIn() = 0;
    virtual bool isResident() = 0;
};
