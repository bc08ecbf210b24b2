#pragma once
// Grid_Resampler: resamples an ordered scan's grid at a coarser step s in
// rows and columns by bilinear interpolation between the grid's points.
//
// resample(s), s >= 1 and finite (any other step changes nothing):
//   1. From the grid's row range (rmin, rmax) and column range (cmin, cmax):
//      nR = floor((rmax - rmin) / s) and the first sample row
//      y = rmin + ((rmax - rmin) - s nR); nC = floor((cmax - cmin) / s) and
//      the first sample column x0 = (cmax - cmin) - s nC, counted from the
//      first column.
//   2. The grid is walked with a window of two rows over the valid points
//      kept at setScan. At the grid row g of window row 0, when g > y a
//      sample row lies between the row before (window row 1) and g, at
//      fy = g - y from row g; along it samples lie at x = x0, x0 + s, ...:
//      at column i with i + 1 > x, fx = x - i, the sample is
//        (1 - fx)(1 - fy) p(g, i) + fx (1 - fy) p(g, i + 1)
//        + (1 - fx) fy p(g - 1, i) + fx fy p(g - 1, i + 1)
//      (colours likewise). It is produced only when every corner whose
//      weight exceeds 1e-9 holds a valid point; otherwise its column is
//      counted without output. The last sample row lies on the last grid
//      row (y = rmax) and is taken from that row alone (fy = 0). Sample k
//      of row R, column K gets the cell (R, K). After the row y += s.
//      The rows thus give nR + 1 samples and the columns nC + 1; the last
//      grid row and column are always sample lines.
//   3. The samples replace the scan's points, numbered in the order they
//      were produced (row by row); the point array, the normal array (whose
//      values the host recomputes) and the grid are cut to the samples, the
//      grid's index is rebuilt, the scan told gridChanged, and the valid
//      points become the points with data.
// The samples are gathered apart and stored at the end, so an output point
// never overwrites a point still to be read. With s = 1 every valid point
// keeps its position; a step at or above the row count (column count)
// leaves the last row (column) alone.
// sampleCount(s) walks the grid as resample(s) does and answers how many
// samples it would produce, changing nothing (0 for a step resample leaves
// alone): a caller picks a step that keeps points with it. keepsAPoint(s)
// is the same walk stopped at the first sample: whether resample(s) would
// leave a point.
//
// Registered; made by the interface name "IGrid_Resampler".

#include <climits>
#include <vector>

#include "data/grid/nax_grid_point.h"
#include "grid/grid_modifier.h"
#include "grid/igrid_resampler.h"

class Grid_Resampler : public Grid_Modifier, public virtual IGrid_Resampler {
public:
    static constexpr const char kClassName[] = "Grid_Resampler";

    Grid_Resampler() = default;

    // Answers "Grid_Resampler", "IGrid_Resampler", then what the base
    // answers.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // Keeps the scan's valid points as the mask and copies its progress
    // settings.
    bool setScan(INaxUnknown* scan) override;
    void resample(double step) override;

    // The samples resample(step) would produce, nothing changed.
    int sampleCount(double step);
    // Whether resample(step) would produce a sample, nothing changed.
    bool keepsAPoint(double step);

private:
    // One walk's samples: positions, colours (when the points have them)
    // and cells, in the order they are produced.
    struct Samples {
        std::vector<double> positions;
        std::vector<float> rgb;
        std::vector<NaxGridPoint> cells;
    };
    // Walks the grid with the step and answers how many samples it gives,
    // gathering them into `out` when given; -1 for a step or scan it leaves
    // alone. Without `out` the walk stops once it has `enough` samples.
    int walk(double step, Samples* out, int enough = INT_MAX);

    BitVector* mask_ = nullptr;
};
