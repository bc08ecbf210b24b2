#pragma once
// ScanHandler::LineSmoother: smooths one scan line within its scan plane.
// Every point is moved onto a least-squares parabola through the points
// around it (within the radius in the plane, stopping at the first point
// outside on each side), fitted in the plane's 2-D frame; the component
// along the plane normal is untouched. Neighbours are always taken at their
// positions from before the pass.

#include <vector>

#include "grid/line_buffer.h"

namespace ScanHandler {

class LineSmoother {
public:
    // Binds the line and builds the plane frame with every point's frame
    // coordinates; no frame without a valid plane normal.
    void setLine(LineBuffer* line);
    // False without a line or frame (nothing moves); true otherwise.
    bool smooth(float radius);

private:
    bool buildFrame();
    int gatherNeighbours(int i, float radiusSquared);

    LineBuffer* line_ = nullptr;
    float axis1_[3] = {0, 0, 0};
    float axis2_[3] = {0, 0, 0};
    std::vector<float> gatheredX_;
    std::vector<float> gatheredY_;
    std::vector<float> frameX_;
    std::vector<float> frameY_;
    bool hasFrame_ = false;
};

}  // namespace ScanHandler
