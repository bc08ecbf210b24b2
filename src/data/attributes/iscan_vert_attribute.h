#pragma once
// The interfaces of a per-point attribute attached to the vertices of an
// ordered host scan, and of the filters that complete one. The host creates
// the classes behind them through their factories and drives them.

#include "frame/nax_object.h"

class IScan;

class IScan_VertAttribute : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScan_VertAttribute";

    // [0] Attaches the attribute to a scan: one value per scan point, all
    // unset; the selection holds the scan's points in `state` (0: the
    // scan's current state). False for a null scan or when already
    // attached.
    virtual bool attach(IScan* scan, int state) = 0;
    // [1] The attached scan (null before attach).
    virtual IScan* scan() = 0;
    // [2] The same pointer, for a constant attribute.
    virtual IScan* scan() const = 0;
};

class IScan_VertAttributeFilter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScan_VertAttributeFilter";

    virtual void apply(IScan_VertAttribute* attribute) = 0;  // [0]
};

class IScan_VertAttributeFiller : public virtual IScan_VertAttributeFilter {
public:
    static constexpr const char kInterfaceName[] = "IScan_VertAttributeFiller";

    // [0] The value of the points that no neighbour value reaches; true.
    virtual bool setDefaultValue(float value) = 0;
};
