#pragma once
// IGrid_AreaSelector: selects the points of small grid-connected regions by
// their surface area (Grid_AreaSelector). Made by the interface name
// "IGrid_AreaSelector". Operations in slot order.

#include "frame/nax_object.h"

class BitVector;

class IGrid_AreaSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_AreaSelector";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier) with
    // the caller's selection, then measures the regions of the selected
    // points (of the valid points when nothing is selected). False for a
    // null selection.
    virtual bool setScan(INaxUnknown* scan, BitVector* selection) = 0;
    // slot 1: The selection := the candidates whose region's area is at
    // most the threshold.
    virtual void select(double threshold) = 0;
    // slot 2: Nothing.
    virtual void reserved() = 0;
    // slot 3: The selection := the candidates.
    virtual void restore() = 0;
    // slot 4: The sum of all region areas (0 while unbound).
    virtual double totalArea() = 0;
};
