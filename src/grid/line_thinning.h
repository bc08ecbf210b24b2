#pragma once
// The stages of the scan-line kernel that thin one line: the decimator
// (drops points closer than a spacing to the last kept one, unless the chord
// test says they carry shape), the grazing-angle filter (drops points whose
// line runs nearly along the view direction) and the outlier finder (drops
// points whose nearest neighbour is much farther than their neighbours'
// are). Each holds a borrowed line and owns only its scratch buffers, which
// grow and never shrink. A point's normal moves with it when the line has
// normals.

#include <vector>

#include "grid/line_buffer.h"

namespace ScanHandler {

class LineDecimator {
public:
    void setLine(LineBuffer* line) { line_ = line; }
    // Keeps point 0, the final point and every point farther than minSpacing
    // from the last kept one; of the closer ones, keeps the point before the
    // first whose chord from the last kept point passes chordTolerance or
    // more from a skipped point (chordTolerance >= FLT_MAX: spacing only).
    bool decimate(float minSpacing, float chordTolerance);

private:
    LineBuffer* line_ = nullptr;
};

class LineAngleFilter {
public:
    void setLine(LineBuffer* line) { line_ = line; }
    // Drops the points where the line, over its neighbours within the radius
    // (the immediate ones always), makes an angle above maxAngle (radians)
    // with the plane facing the scanner. False without a line or a valid view
    // direction.
    bool filter(float maxAngle, float radius);

private:
    LineBuffer* line_ = nullptr;
    std::vector<unsigned char> keep_;
};

class LineOutlierFinder {
public:
    void setLine(LineBuffer* line) { line_ = line; }
    // Removes the points whose nearest-neighbour distance exceeds factor
    // times the mean of their neighbours' nearest distances.
    bool findOutliers(float factor);
    // The flag of point i (numbering before removal) of the last run.
    bool isOutlier(int i) const {
        return i >= 0 && i < flagged_ && flags_[static_cast<size_t>(i)] != 0;
    }

private:
    void grow(int n);

    LineBuffer* line_ = nullptr;
    std::vector<unsigned char> flags_;
    std::vector<float> nearest_;
    int flagged_ = 0;  // points the flags describe
};

}  // namespace ScanHandler
