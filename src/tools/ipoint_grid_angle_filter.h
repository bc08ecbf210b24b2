#pragma once
// IPointGridAngleFilter: runs the grid angle filter on a host scan, previews
// its result and commits or restores it (PointGridAngleFilter). Made by the
// interface name "IPointGridAngleFilter". Operations in slot order; the
// commands know some of them by other names (noted).

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class IPointGridAngleFilter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridAngleFilter";

    // slot 0: Binds the object's scan and a Grid_AngleFilter on its data;
    // `precompute` keeps every point's measures after the first run (the
    // commands pass whether the scans are small enough); then, when the
    // scan records history, a snapshot of the scan goes to its history. The
    // option is not read. False for null, an object that is no scan or has
    // no data, a tool already attached, or when the host makes no filter.
    virtual bool attach(INaxUnknown* object, int option, bool precompute) = 0;
    // slots 1-3: The thresholds, negative for off (Grid_AngleFilter). (Also
    // setRatio and setEdgeLength.)
    virtual void setAngle(double angle, bool avoidHoles) = 0;
    virtual void setMaxEdgeRatio(double ratio) = 0;
    virtual void setMaxEdgeLength(double length) = 0;
    // slot 4: One run; the scan is redrawn and, with `notify`, told which
    // points changed. False when the user cancelled it (the valid points as
    // before the run) or the tool is not attached.
    virtual bool run(bool notify) = 0;
    // slot 5: Hands the removed points to the scan's data (they leave the
    // scan); the scan is redrawn and, with `hand`, given them to count
    // (markFiltered with `value`). (Also commit.)
    virtual void commitFilter(bool hand, int value) = 0;
    // slot 6: The valid points of attach (or the last commit) come back; the
    // scan is redrawn and told. (Also restore.)
    virtual void restoreMask() = 0;
    // slot 7: The filter's common viewing direction; a shared zero vector
    // when not attached.
    virtual const NaxVector* viewDirection() = 0;
};
