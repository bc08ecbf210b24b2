/*
 * Lays the lines one after another along y and records scan, line and position numbers beside the
 * points, in the same order.
 */
#include "support/line_sheet_scan.h"

#include <cmath>

#include "examples/example_draws.h"

ScanCloud LineSheetScan::make(double* area) const {
    ScanCloud cloud;
    Draws draws(seed);
    // The length of (0, 0.1, -1).
    const double length = std::sqrt(1.0 + 0.01);
    const double view[3] = {0, 0.1 / length, -1 / length};
    const int middle = pointsPerLine / 2;
    double y = 0;
    for (int k = 0; k < lines; ++k) {
        if (k > 0) y += spacing * (minGap + (maxGap - minGap) * draws.uniform());
        const bool gap = gapEvery > 0 && (k + 1) % gapEvery == 0;
        for (int i = 0; i < pointsPerLine; ++i) {
            // Skipped points keep their numbers, so the positions recorded in the line jump by
            // three across the gap.
            if (gap && (i == middle || i == middle + 1)) continue;
            const double x = spacing * i;
            cloud.positions.insert(cloud.positions.end(), {x, y, 0.05 * std::sin(x)});
            cloud.scanLines.records.insert(
                cloud.scanLines.records.end(),
                {1, static_cast<std::uint16_t>(k + 1), static_cast<std::uint16_t>(i + 1)});
        }
        ScanLineDirection d;
        d.scan = 1;
        // Line and position numbers are 16 bits wide, so neither count may exceed 65535.
        d.line = static_cast<std::uint16_t>(k + 1);
        for (int c = 0; c < 3; ++c)
            d.direction[c] = view[c];
        cloud.scanLines.directions.push_back(d);
    }
    if (area) *area = spacing * (pointsPerLine - 1) * y;
    return cloud;
}
