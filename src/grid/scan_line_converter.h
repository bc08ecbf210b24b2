#pragma once
// ScanLine_Converter: the registered converter of host scan lines into kernel
// line records (IScanLine_Converter). It holds no state. A line's plane is
// fitted through its points; when the line also gets its viewing direction
// and the fit gives no plane or one leaning more than about 11.5 degrees
// off it (collinear points leave the fit undetermined), the plane through
// the chord and the view takes its place.

#include "grid/iscan_line_converter.h"

class ScanLine_Converter : public virtual IScanLine_Converter {
public:
    static constexpr const char kClassName[] = "ScanLine_Converter";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool convert(IScanLineRecord* line, ScanHandler::LineBuffer* buffer, bool withPlane,
                 bool withViewDirection, bool withSpacing) override;
};
