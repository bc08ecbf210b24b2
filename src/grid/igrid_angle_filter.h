#pragma once
// IGrid_AngleFilter: takes out of a scan's valid points the points whose
// grid quad was seen at a grazing angle, is badly stretched or has a too
// long edge (Grid_AngleFilter). Made by the interface name
// "IGrid_AngleFilter". Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class BitVector;

class IGrid_AngleFilter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_AngleFilter";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier);
    // `precompute` keeps every point's measures after the first run.
    virtual bool setScan(INaxUnknown* scan, bool precompute) = 0;
    // slot 1: The greatest angle (radians) between a viewing direction and
    // the surface, negative for off; `refine` puts back removed regions
    // that touch no border (see Grid_AngleFilter). Answers `refine`.
    virtual bool setAngle(double angle, bool refine) = 0;
    // slot 2: The greatest edge ratio of a quad, negative for off.
    virtual void setMaxEdgeRatio(double ratio) = 0;
    // slot 3: The greatest edge length of a quad, negative for off.
    virtual void setMaxEdgeLength(double length) = 0;
    // slot 4: One run from the valid points saved at setScan. False, the
    // valid points as before the run, when the user cancelled it (or the
    // filter is unbound).
    virtual bool apply() = 0;
    // slot 5: Hands the points the runs removed to the scan
    // (IScan::markPoints with the flag and `removed`); the valid points in
    // force become the saved ones.
    virtual void commit(int flag, BitVector* removed) = 0;
    // slot 6: The valid points saved at setScan (or the last commit) are put
    // back.
    virtual void restore() = 0;
    // slot 7: The common viewing direction (a zero vector while unbound).
    virtual const NaxVector* viewDirection() = 0;
    // slot 8: The points whose validity the last run changed.
    virtual BitVector* changedPoints() = 0;
};
