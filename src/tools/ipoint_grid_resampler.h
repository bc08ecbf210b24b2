#pragma once
// IPointGridResampler: resamples a host scan's grid at a step
// (PointGridResampler). Made by the interface name "IPointGridResampler".
// Operations in slot order.

#include "frame/nax_object.h"

class IPointGridResampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridResampler";

    // slot 0: Binds the object's scan. False for null, an object that is
    // no scan or has no data, or a tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Resamples the grid with the step; nothing for 1.0 or without
    // a scan.
    virtual void resample(double step) = 0;
};
