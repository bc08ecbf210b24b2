#pragma once
// INaxGridLocator: a scan's locator, which maps positions into the scan's
// grid (IScan::locator, IScan::secondLocator). The grid algorithms only ask
// its kind: 1 for a scan seen from a centre (angles around the scanner), 2
// for a planar locator (one viewing direction, the grid's two axes).
// Operations in slot order.

#include "frame/nax_object.h"

class INaxGridLocator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxGridLocator";

    static constexpr int kSpherical = 1;
    static constexpr int kPlanar = 2;

    // slot 0: The locator's kind.
    virtual int kind() = 0;
};
