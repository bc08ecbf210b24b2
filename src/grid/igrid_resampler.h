#pragma once
// IGrid_Resampler: rebuilds an ordered scan's grid at a coarser step by
// bilinear interpolation (Grid_Resampler). Made by the interface name
// "IGrid_Resampler". Operations in slot order.

#include "frame/nax_object.h"

class IGrid_Resampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Resampler";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier).
    virtual bool setScan(INaxUnknown* scan) = 0;
    // slot 1: Resamples the grid with the step (see Grid_Resampler).
    virtual void resample(double step) = 0;
};
