#pragma once
// INaxScanDisplaySettings: how the host shows a scan's points (a scan
// object's displaySettings). The hole-filling command sets it when it starts
// and again when it finishes; what the values mean is the host's.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxScanDisplaySettings : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxScanDisplaySettings";

    // slot 0: Switches the display on (1) or off (0).
    virtual void enable(int on) = 0;
    // slot 1: The range of values shown (the commands pass 0, 100).
    virtual void setRange(int low, int high) = 0;
    // slot 2: The data the display shows, by its source number
    // (IScan::sourceId).
    virtual void setSource(int source) = 0;
};
