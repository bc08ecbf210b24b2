#pragma once
// INaxInitRegionHandler: fills the regions of a region handler made by
// "IPointRegionHandler" (queried from it). Region numbers start at 1; the
// members are point numbers (1-based) of the handler's point source.
//
// Operations in slot order.

#include "frame/nax_object.h"
#include "runtime/inax_dsr_set.h"

class INaxInitRegionHandler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxInitRegionHandler";

    // slot 0: Region `region` becomes the members of `members` (regions up
    // to it are added empty as needed). False for a null set or a region
    // number below 1.
    virtual bool initRegion(INaxDSRSet<int>* members, int region) = 0;
};
