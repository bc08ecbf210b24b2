/*
 * Thins a scan to a regular pattern of grid cells and copies the chosen points into flat arrays.
 * Point numbers are chosen first, by visiting either the sampled cells or the valid points,
 * whichever suits the scan; positions and normals are then read for them. The arrays run in
 * parallel, so a point left out of one is left out of all.
 */
#include "host/registration/scan_samples.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_point.h"
#include "data/points/ireal_p_array.h"
#include "host/grid/stand_in_grid_normal_calculator.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

namespace {

// The first of the rows (or columns) 1, 1 + step, ... (and those before 1)
// that is not below `low`.
int firstSampled(int low, int step) {
    // The remainder of a negative number is negative in C++, hence the second + step. For low = 3
    // and step = 4: -2, then 2, so the first row is 5; for low = -5 it is -3.
    return low + ((1 - low) % step + step) % step;
}

// The valid points on every step-th row and column (rows and columns 1,
// 1 + step, ...), in increasing number. A coarse step looks up the sampled
// cells only, within the grid's row and column range, unless the range is
// so sparsely filled that they outnumber the points.
std::vector<int> sampledPoints(IScan* scan, int step, int n) {
    std::vector<int> points;
    BitVector* valid = scan->validPoints();
    INaxGridArray* grid = scan->grid();
    if (step > 1 && grid && grid->size() == n) {
        grid->buildIndex();
        int rowLow = 0, rowHigh = -1, colLow = 0, colHigh = -1;
        grid->rowRange(rowLow, rowHigh);
        grid->columnRange(colLow, colHigh);
        // Rows 1 to 100 and columns 1 to 200 at step 10 make 10 * 20 = 200 look-ups. The product
        // is taken in 64 bits because a sparse range can be huge.
        const long long cells = (static_cast<long long>(rowHigh - rowLow) / step + 1) *
                                (static_cast<long long>(colHigh - colLow) / step + 1);
        if (cells <= n) {
            for (int r = firstSampled(rowLow, step); r <= rowHigh; r += step)
                for (int c = firstSampled(colLow, step); c <= colHigh; c += step) {
                    const int i = scan->hasPointAt(NaxGridPoint(r, c), valid);
                    if (i > 0 && i <= n) points.push_back(i);
                }
            // Walking by rows need not meet the point numbers in order, but the result promises
            // increasing ones.
            std::sort(points.begin(), points.end());
            return points;
        }
    }
    for (int i = valid->nextSet(0); i > 0 && i <= n; i = valid->nextSet(i)) {
        // Without a grid the step has no effect and every valid point is taken.
        if (step > 1 && grid) {
            const NaxGridPoint cell = grid->at(i);
            if ((cell.row - 1) % step != 0 || (cell.col - 1) % step != 0) continue;
        }
        points.push_back(i);
    }
    return points;
}

}  // namespace

ScanSamples sampleScan(IScan* scan, int step, IRealPArray* given) {
    ScanSamples out;
    if (!scan || !scan->points() || !scan->validPoints()) return out;
    step = std::max(1, step);
    IRealPArray* positions = scan->points();
    IRealPArray* normals = given ? given : scan->normals();
    const int n = positions->size();
    // Normals are used for all samples or for none: a list shorter than the points is ignored.
    const bool withNormals = normals && normals->size() >= n;
    const std::vector<int> chosen = sampledPoints(scan, step, n);
    out.points.reserve(chosen.size());
    out.xyz.reserve(3 * chosen.size());
    if (withNormals) out.normals.reserve(3 * chosen.size());
    for (const int i : chosen) {
        NaxVector p;
        positions->get(i, p);
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) continue;
        out.points.push_back(i);
        out.xyz.insert(out.xyz.end(), {p.x, p.y, p.z});
        if (withNormals) {
            NaxVector m;
            normals->get(i, m);
            out.normals.insert(out.normals.end(), {m.x, m.y, m.z});
        }
    }
    return out;
}

ScanSamples sampleScanForPairing(IScan* scan, int step) {
    // A null scan also takes this way out and gives empty samples.
    if (!scan || (scan->normals() && scan->normals()->size() > 0)) return sampleScan(scan, step);
    ScanSamples out = sampleScan(scan, step);
    if (out.size() == 0) return out;
    StandInGridNormalCalculator calculator;
    calculator.setScan(scan);
    // Asking for out.points, from which non-finite positions are already gone, keeps the normals
    // in line with the samples.
    out.normals = calculator.normalsAt(out.points);
    return out;
}

int stepForCount(IScan* scan, int target) {
    if (!scan || !scan->validPoints() || target <= 0) return 1;
    const int valid = scan->validPoints()->getNumSet();
    if (valid <= target) return 1;
    // The step thins rows and columns alike, so about one point in step * step is left: 90000
    // points and a target of 10000 give 3. A ratio of 2 rounds down to step 1 and keeps them all.
    return std::max(1, static_cast<int>(std::lround(std::sqrt(double(valid) / target))));
}
