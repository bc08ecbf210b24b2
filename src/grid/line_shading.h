#pragma once
// The normal stages of the scan-line kernel. LineShader estimates the
// normals of a line from the points of the line and its two neighbour lines
// near each point (a plane fit, the normal facing the scanner) and fills
// gaps from the neighbours along the line; LineNormalCopier hands the normals
// of a shaded line to a line that was not shaded (the nearest source point
// within a window along the line). The lines are borrowed; both stages give
// a line without normals a zeroed normal array. Points of every line are
// expected in increasing order along the line direction: the windows across
// lines only move forward.

#include <vector>

#include "grid/line_buffer.h"

namespace ScanHandler {

class LineShader {
public:
    // Slots 0 and 2: the neighbour lines (slot 0's points gathered first),
    // slot 1: the line to shade. False for another slot.
    bool setLine(int slot, LineBuffer* line);
    // For each point: the plane through the points of the three lines within
    // halfWidth along the line direction and within the radius in space; the
    // zero normal when both neighbour windows are empty or the fit fails.
    // False without a current line, without any neighbour or without a
    // valid view direction.
    bool computeNormals(float halfWidth, float radius);
    // Repeated passes: a zero normal takes the normalised sum of its
    // neighbours' non-zero normals closer than the radius.
    void fillMissingNormals(float radius);

private:
    LineBuffer* lines_[3] = {nullptr, nullptr, nullptr};
    std::vector<float> gathered_;
};

class LineNormalCopier {
public:
    void setSource(LineBuffer* line) { source_ = line; }
    void setTarget(LineBuffer* line) { target_ = line; }
    // Each target point takes the normal of the nearest source point within
    // halfWidth along the target's line direction when it is at most
    // maxDistance away. False when a line is missing or the source has no
    // line direction or no normals.
    bool copyNormals(float halfWidth, float maxDistance);

private:
    LineBuffer* source_ = nullptr;
    LineBuffer* target_ = nullptr;
};

}  // namespace ScanHandler
