#pragma once
// ScanHandler::LineZipper: triangulates the strip between two scan lines by
// walking both in order along their common direction (the chord of line 0
// without its view-direction part) and always advancing the line whose next
// point comes first; without a valid view direction, the shorter new
// diagonal decides. A triangle is a pair of corner codes (c0, c1); its
// corners are c0, c1 and the point after c0 on c0's line. A strip of lines
// of A and B points has A + B - 2 triangles.

#include <vector>

#include "grid/line_buffer.h"

namespace ScanHandler {

class LineZipper {
public:
    // Slot 0 or 1; false for another slot or a null line.
    bool setLine(int slot, LineBuffer* line);
    // Builds the strip (earlier triangles discarded). False when a line is
    // missing or empty, or both have fewer than 2 points.
    bool zip();
    // Removes the triangles with an edge longer than maxEdge (order kept).
    void dropLongEdges(float maxEdge);
    // Turns two back-to-back fans into a strip alternating between the lines.
    void swapDiagonals();
    int triangleCount() const { return static_cast<int>(triangles_.size()); }
    // Corners (line slot, point index) of triangle i and its unit normal
    // (when asked); false outside 0..triangleCount() - 1.
    bool getTriangle(int i, int* slots, int* indices, float* normal) const;
    // Frees the triangle array.
    void release();

    struct Triangle {
        CornerCode first;
        CornerCode second;
    };
    const std::vector<Triangle>& triangles() const { return triangles_; }

private:
    void zipByDistance();
    const float* corner(CornerCode c) const { return lines_[c.slot()]->point(c.index()); }

    LineBuffer* lines_[2] = {nullptr, nullptr};
    std::vector<Triangle> triangles_;
};

}  // namespace ScanHandler
