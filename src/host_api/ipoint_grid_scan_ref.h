#pragma once
// IPointGridScanRef: a scan bound to a point-grid projector, as an aligner
// input takes it (IPointGridProjector::scanObject).
//
// Operations in slot order.

#include "frame/nax_object.h"

class IPointGridScanRef : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointGridScanRef";

    // slot 0: The scan's data object (it answers "IScan"; borrowed).
    virtual INaxUnknown* scanData() = 0;
    // slot 1: The grid step whose samples lie about `length` apart: the
    // length over the scan's mean grid spacing, rounded, at least 1.
    virtual int samplingStep(double length) = 0;
};
