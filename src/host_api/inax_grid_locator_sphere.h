#pragma once
// INaxGridLocatorSphere: the angular grid of a scan seen from a centre. A
// scan of that type (IScan::scanType 1) answers it from both its locators
// (IScan::locator, IScan::secondLocator, queried by this name): the first
// over the grid's columns (azimuth), the second over its rows (elevation).
//
// Angles are in the scanner's frame: its centre and its axes (IScan's
// scanner frame). The azimuth of a direction d is atan2(d.y, d.x), its
// elevation atan2(d.z, hypot(d.x, d.y)). Operations in slot order.

#include "frame/nax_object.h"
#include "geometry/nax_vector.h"

class INaxGridLocatorSphere : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridLocatorSphere";

    // slot 0: The number of grid columns (first locator) or rows (second
    // locator) the locator has an angle for: they are numbered 1..count.
    virtual int count() = 0;
    // slot 1: The azimuth of grid column i (first locator) or the elevation
    // of grid row i (second locator), in units of pi. Successive columns'
    // azimuths are unwrapped (no jump of a full turn between neighbours);
    // 0 for an index outside 1..count.
    virtual double angle(int i) = 0;
    // slot 2: The unit direction from the scan's centre to p, in the
    // scanner's frame; (0, 0, 0) for p at the centre.
    virtual NaxVector locate(const NaxVector& p) = 0;
};
