#pragma once
// ScanHandler::LineCleaner: whether a new scan line repeats the previous one
// (the scanner passed the same stripe twice): its points lie on average
// closer than a limit to the previous line's scan plane and both planes face
// the same way.

#include "grid/line_buffer.h"

namespace ScanHandler {

class LineCleaner {
public:
    // Slot 0: the previous line, slot 1: the new line; false for another slot.
    bool setLine(int slot, LineBuffer* line);
    // True when the previous line has more than 15 points, the absolute mean
    // distance D of the new line's points from its plane is below the limit
    // and the plane normals' dot product is above 0.9. D is reported (0 when
    // a line or a valid plane normal is missing, which answers false).
    bool isTooClose(float limit, float* distance) const;

private:
    LineBuffer* previous_ = nullptr;
    LineBuffer* current_ = nullptr;
};

}  // namespace ScanHandler
