#pragma once
// IPointGridReloader: reads a host scan's full data back from its source
// file, replays the processing recorded on the scan and thins it again by a
// step (PointGridReloader). Made by the interface name "IPointGridReloader".
// Operations in slot order.

#include "frame/nax_object.h"

class IPointGridReloader : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridReloader";

    // slot 0: Binds the object's scan. False for null, an object that is
    // no scan or has no data, or a tool already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Reloads and resamples with the step; false without a scan or
    // when the file cannot be read (the scan's data then unchanged).
    virtual bool reload(double step) = 0;
};
