#pragma once
// IGrid_LocatorCalculator: computes a scan's locators (IScan::locator).
// Created as the host service "IGrid_LocatorCalculator", bound to a scan,
// then asked for a kind. Operations in slot order.

#include "frame/nax_object.h"

class IScan;

class IGrid_LocatorCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGrid_LocatorCalculator";

    // slot 0: Binds the calculator to a scan; false for null.
    virtual bool setScan(IScan* scan) = 0;
    // slot 1: Computes the scan's locators of that kind. Kind 0, the plane
    // of every grid row and column (INaxScan::rowPlane, columnPlane), is
    // computed for any scan with points; a planar locator (kind 2) only for
    // a scan seen along one direction; every other request answers false
    // and leaves the scan as it was.
    virtual bool compute(int kind) = 0;
};
