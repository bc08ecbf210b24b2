#pragma once
// IPointGridSimpleHoleFiller: fills the single empty cells of a host scan's
// grid in one step (PointGridSimpleHoleFiller). Operations in slot order.

#include "frame/nax_object.h"

class IPointGridSimpleHoleFiller : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSimpleHoleFiller";

    // slot 0: Binds the tool to a scan object ("INaxScan"); false when
    // already bound, for a null or foreign object or a scan without data.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Fills the simple holes of the bound scan (also `run`).
    virtual void fill() = 0;
};
