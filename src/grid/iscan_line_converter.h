#pragma once
// IScanLine_Converter: copies one host scan line (IScanLineRecord) into a
// kernel line record (ScanHandler::LineBuffer), optionally with its fitted
// scan plane, its viewing and line direction and its spacing. Made by the
// interface name "IScanLine_Converter". Operations in slot order.

#include "frame/nax_object.h"

class IScanLineRecord;
namespace ScanHandler {
class LineBuffer;
}

class IScanLine_Converter : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScanLine_Converter";

    // slot 0: Resizes the buffer to the line's points and copies them (as
    // floats relative to the buffer's origin, in line order). withPlane: the least-squares plane
    // through them; withViewDirection: the scanner record's direction of the line (the fallback
    // direction when that is shorter than 0.5), and from it the line direction; withSpacing: the
    // spacing, whose result is answered (false below 2 points). Without withSpacing: true.
    virtual bool convert(IScanLineRecord* line, ScanHandler::LineBuffer* buffer, bool withPlane,
                         bool withViewDirection, bool withSpacing) = 0;
};
