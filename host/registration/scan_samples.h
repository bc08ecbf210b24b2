#pragma once
// The valid points of an ordered scan on every step-th row and column of
// its grid (rows and columns 1, 1 + step, ...), with their normals when the
// scan has normals, in point order: what the registration services take of
// a scan. Normals given by the caller (one per point of the scan) are taken
// instead of the scan's own.

#include <vector>

class IRealPArray;
class IScan;

struct ScanSamples {
    std::vector<int> points;      // the scan's point numbers
    std::vector<double> xyz;      // 3 per sample
    std::vector<double> normals;  // 3 per sample, or empty
    int size() const { return static_cast<int>(points.size()); }
};

ScanSamples sampleScan(IScan* scan, int step, IRealPArray* normals = nullptr);
// The samples with the normals a registration pairs the scan by: the scan's
// own, or, for a scan without normals, normals of the registration's own
// from its grid at the sampled points (those the grid normal calculator
// gives). The scan itself is unchanged: it keeps no normals.
ScanSamples sampleScanForPairing(IScan* scan, int step);
// The step that leaves about `target` of the scan's valid points (>= 1).
int stepForCount(IScan* scan, int target);
