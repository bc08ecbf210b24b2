#pragma once
// IPointGridSampler: keeps every n-th row and column of a host scan's grid
// (PointGridSampler). Made by the interface name "IPointGridSampler".
// Operations in slot order.

#include "frame/nax_object.h"

class IPointGridSampler : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSampler";

    // slot 0: Binds the object's scan and records the undo step. False for
    // null, an object that is no scan or has no data, or a tool already
    // attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Samples with the step; nothing without a scan. (Also `run`.)
    virtual void sample(int step) = 0;
};
