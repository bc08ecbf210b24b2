#pragma once
// IAligner_Input_Scan: what an IAligner pairs with, given as an ordered scan
// (made by name, "IAligner_Input_Scan": a new input per look-up).
//
// The input takes the scan's valid points on every step-th row and column
// of its grid, with the scan's normals when it has them, else with grid
// normals of its own (the scan keeps none), so that a step is solved point
// to plane either way. The tolerance of the pairing is 5 % of the diagonal
// of the box of those points. Like the point input, the host keeps the
// index for the same points.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IAligner_Input_Scan : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IAligner_Input_Scan";

    // slot 0: The scan data object (one answering "IScan") and the sampling
    // step (values below 1 count as 1). False for an object that is no scan
    // or a scan without valid points.
    virtual bool setScan(INaxUnknown* scanData, int step) = 0;
};
