#pragma once
// IPointGridSelector: rewrites a host scan's selection through the host grid
// utility (PointGridSelector). Made by the interface name
// "IPointGridSelector". Operations in slot order.

#include "frame/nax_object.h"

class INaxScan;

class IPointGridSelector : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridSelector";

    // slot 0: Keeps the scan (no query, no reference). False for null or
    // when a scan is held already.
    virtual bool setScan(INaxScan* scan) = 0;
    // slot 1: The scan's selection := a copy of it rewritten by a grid
    // utility bound to the scan's data (INaxGridUtil::rewriteSet with flag
    // 0). Nothing without a scan.
    virtual void run() = 0;
};
