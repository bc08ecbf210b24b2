#pragma once
// IGrid_Subdivider: doubles an ordered scan's grid resolution and maps
// selections of the coarse grid onto the fine one (Grid_Subdivider). Made
// by the interface name "IGrid_Subdivider". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;
class INaxGridSubSet;

class IGrid_Subdivider : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Subdivider";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier).
    virtual bool setScan(INaxUnknown* scan) = 0;
    // slot 1: Refines the grid (see Grid_Subdivider).
    virtual void subdivide() = 0;
    // slot 2: `out` := the valid points whose cell halved lies in the
    // coarse cell set; empty when the set is empty or null.
    virtual void mapSelection(BitVector& out, INaxGridSubSet* coarse) = 0;
};
