#pragma once
// Generated line scans for the program's checks and the benchmarks: one
// pass of a line scanner across a gently curved surface (z = 0.05 sin x).
// Each line runs along x with its points `spacing` apart; the lines follow
// each other along y, each between minGap and maxGap spacings after the one
// before (drawn from a fixed seed); every gapEvery-th line misses two points
// in its middle (a gap of three spacings). Every line carries the
// scanner's viewing direction (0, 0.1, -1), normalised. The same on every
// run.

#include <cstddef>

#include "host/io/scan_cloud.h"

struct LineSheetScan {
    int lines = 60;
    int pointsPerLine = 300;
    double spacing = 0.01;
    double minGap = 3;  // the distance between lines, in spacings
    double maxGap = 6;
    int gapEvery = 0;  // 0: no line has a gap
    unsigned seed = 7;

    // The scan; `area` (when given) receives the area between the first and
    // the last line, as seen along z.
    ScanCloud make(double* area = nullptr) const;
    // The number of gaps make leaves in the lines.
    int gapCount() const { return gapEvery > 0 ? lines / gapEvery : 0; }
};
