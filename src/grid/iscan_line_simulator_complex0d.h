#pragma once
// IScanLineSimulator_Complex0D: serves the scan lines of a host point set one
// after another as kernel line records, a line source for the scan-line
// pipeline. Made by the interface name "IScanLineSimulator_Complex0D".
// Operations in slot order.

#include "frame/nax_object.h"

namespace ScanHandler {
class LineBuffer;
}

class IScanLineSimulator_Complex0D : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScanLineSimulator_Complex0D";

    // slot 0: The point set with scan lines (a point set answering
    // "IComplex0D" or a point object); with `owns` the simulator releases
    // it when it goes. False for null or when no scan-line utility exists.
    virtual bool setInput(INaxUnknown* points, bool owns) = 0;
    // slots 1-3: What each line is given on conversion (all on at first):
    // its fitted plane, its viewing (and line) direction, its spacing.
    virtual void setFitPlane(bool on) = 0;
    virtual void setFixViewDirection(bool on) = 0;
    virtual void setComputeSpacing(bool on) = 0;
    // slot 4: Begins a pass; false without input or lines.
    virtual bool start() = 0;
    // slot 5: The next line of the pass into the buffer; false after the
    // last. Consecutive fitted planes keep one orientation.
    virtual bool nextLine(ScanHandler::LineBuffer* buffer) = 0;
    // slot 6: The utility's tolerance (median point distance along the
    // lines); 0 without input.
    virtual double tolerance() = 0;
};
