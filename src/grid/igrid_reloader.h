#pragma once
// IGrid_Reloader: finishes a scan whose full data was just reloaded: the
// scan parameter, hole filling, smoothing, and the points another scan does
// not cover (Grid_Reloader). Made by the interface name "IGrid_Reloader".
// Operations in slot order.

#include "frame/nax_object.h"

class IGrid_Reloader : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_Reloader";

    // slot 0: Binds the scan (the setScan protocol of Grid_Modifier, without
    // its progress settings).
    virtual bool setScan(INaxUnknown* scan) = 0;
    // slot 1: Hands the value to the scan (IScan::setParameter).
    virtual void setScanParameter(int value) = 0;
    // slot 2: Marks (IScan::markPoints) the valid points whose cell divided
    // by `factor` holds no point of the other scan; a factor below 1 marks
    // nothing.
    virtual void markUncovered(INaxUnknown* other, int factor) = 0;
    // slot 3: Fills every hole whose boundary loop has at most that many
    // edges (Grid_HoleFiller).
    virtual void fillHoles(int maximumSize) = 0;
    // slot 4: Smooths every valid point with the radius and scheme and
    // applies the result (Grid_Smoother).
    virtual void smooth(int radius, int type) = 0;
};
