#pragma once
// IPointReloader: reads a point object's full data back from its file and
// keeps a share of it. The operation class comes with the scan-line
// reloading; commands look it up by the interface name "IPointReloader" and
// skip a point object when the host makes none. Operations in slot order.

#include "frame/nax_object.h"

class INaxPoints;

class IPointReloader : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointReloader";

    // slot 0: Binds the point object.
    virtual bool attach(INaxPoints* points) = 0;
    // slot 1: Reloads the full data and keeps the share `ratio` of it.
    virtual bool reload(double ratio, int flag) = 0;
};
