#pragma once
// The best data where scans overlap, for the large-data triangulation
// (StandInEnvelUtil): the rule of the module's best-data selection and its
// merge (Grid_DataSelector) applied to scans rebuilt from the points the
// temporary files hold, so that a merge through the files keeps the surface
// that a merge in memory keeps.
//
// Every point comes with its scan's number, its cell in the scan's grid,
// its grid normal and its score (0..1: how squarely the scanner saw it,
// blurred over the grid, times its distance from the grid's boundary;
// scoreScanPoints below). Each scan is rebuilt as a stand-in scan of its
// points, all valid, seen as its scanner saw them, and bound to a grid
// projector with the tolerance. For a point p (score s, normal n) and each
// other scan whose box meets the box of p's scan, in scan order: the other
// scan counts when p's view ray in it meets its surface within the
// tolerance in a cell that holds a point whose normal is not opposed to n
// (dot product at least -0.5); its score there is the bilinear mix of the
// scores of that cell's quad (a corner without a point takes the cell's).
// p is dropped when a counting scan's score is strictly above s (equal
// scores keep both). A kept point moves to the score-weighted mean of its
// own position (weight s) and of each counting surface point taken onto
// p's normal line (weight that scan's score); a point without weight, or
// that no counting surface joined, stays exactly where it is.
//
// The work runs on `threads` threads over blocks of points, each point's
// answer its own, so the answer does not depend on the thread count.

#include <cstdint>
#include <functional>
#include <vector>

#include "geometry/nax_vector.h"

class IScan;

// Points of several scans, as the temporary files hold them.
struct BestDataPoints {
    std::vector<double> xyz;         // three per point
    std::vector<float> normals;      // three per point; (0, 0, 0): none
    std::vector<float> score;        // 0..1
    std::vector<std::int32_t> scan;  // 1, 2, ...
    std::vector<std::int32_t> row;   // the point's grid cell
    std::vector<std::int32_t> column;
    std::size_t size() const { return score.size(); }
};

// How a scanner saw its scan: from a centre, or along one direction.
struct ScannerView {
    bool fromCentre = true;
    NaxVector centre;
    NaxVector direction{0, 0, 1};
};

// The view of a host scan: its type and centre, and for a scan along one
// direction the viewing direction at its first valid point.
ScannerView scannerViewOf(IScan* scan);

// Appends every valid point of the scan with a finite position to `out`,
// numbered `number`, with its grid normal (computed from the grid's quads)
// and its score. False without a scan or a point array. `stop` (when given)
// is asked between the scoring's passes and as they go (every few rows of
// the blur, every few ten thousand points of the others); once it answers
// true the scoring ends there, nothing is appended and the answer is false.
bool scoreScanPoints(IScan* scan, std::int32_t number, BestDataPoints& out,
                     const std::function<bool()>& stop = {});

// Applies the rule above to the points of scans 1 .. views.size() (view k -
// 1 is scan k's): `kept` gets one flag per point, and the kept points'
// positions are replaced by their merged ones. With a tolerance of 0 or
// less, or fewer than two scans, every point stays where it is. `progress`
// is told the fraction done (0..1) now and then (0 while the scans are
// rebuilt, every few thousand points); when it answers false the work
// stops, the points stay as they were, and the answer is false.
bool mergeBestData(BestDataPoints& points, const std::vector<ScannerView>& views, double tolerance,
                   int threads, std::vector<char>& kept,
                   const std::function<bool(double)>& progress = {});
