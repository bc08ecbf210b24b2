#pragma once
// The grid step of a full-data reload: scans hold their points on a grid,
// thinned by the same step in both directions, so the step is the square
// root of the reduction asked for, with 5 % head room (a reload comes out at
// or a little above the points wanted, the holes of a scan costing a few):
// max(1, sqrt(0.95 x fullPoints / wantedPoints)). Reload Scans thins its
// scans by it (wanted: the dialog's target, full: the full points it
// counts), a merge's full-data reload by it for its point budget, and the
// program names it when it says what a reload did (inline: the program
// links no command code).

#include <algorithm>
#include <cmath>

// The step for `wantedPoints` (above 0) of `fullPoints`; 1 (the full data)
// when the wanted points are at or above 0.95 x the full ones.
inline double fullDataReloadStep(double fullPoints, double wantedPoints) {
    return std::max(1.0, std::sqrt(0.95 * fullPoints / wantedPoints));
}
