#pragma once
// IGrid_SimpleHoleFiller: closes the single empty cells of a scan's grid
// whose four neighbours hold points (Grid_SimpleHoleFiller). Made by the
// interface name "IGrid_SimpleHoleFiller". Operations in slot order.

#include "frame/nax_object.h"

class IGrid_SimpleHoleFiller : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_SimpleHoleFiller";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier).
    virtual bool setScan(INaxUnknown* scan) = 0;
    // slot 1: One pass of single-cell filling.
    virtual void fill() = 0;
};
