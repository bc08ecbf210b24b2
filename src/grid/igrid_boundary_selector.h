#pragma once
// IGrid_BoundarySelector: selects boundary loops of a scan's valid points
// and grows or shrinks a selection by one ring of cells, in a result set
// owned by the caller (Grid_BoundarySelector). Made by the interface name
// "IGrid_BoundarySelector". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IGrid_BoundarySelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_BoundarySelector";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier) with
    // the result set every operation reads or writes. False for a null one.
    virtual bool setScan(INaxUnknown* scan, BitVector* result) = 0;
    // slot 1: The result := the points of the chosen loops: kind 1 the
    // longest loop (the outer boundary), 2 every other loop (the holes'),
    // any other kind every loop; per region of 4-connected valid points
    // when perRegion is true, else over all valid points at once.
    virtual void selectLoops(int kind, bool perRegion) = 0;
    // slot 2: Adds to the result (add true) or removes from it the
    // boundary parts that hold a given point.
    virtual void toggleLoops(const BitVector* points, bool add) = 0;
    // slot 3: Adds one ring of valid cells around the result.
    virtual void grow() = 0;
    // slot 4: Removes the result's outer ring of cells.
    virtual void shrink() = 0;
};
