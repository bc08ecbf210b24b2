/*
 * Walks a sample of the valid points, collects the step to the next column and to the next row
 * separately, and keeps the median of each. Two such measurements are then compared direction by
 * direction. A 0 means not measured all the way through: an empty list gives it and the ratio
 * skips it.
 */
#include "host/grid/scan_grid_step.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "host/grid/stand_in_scan.h"

namespace {

// The points measured at most, spread over the valid points.
constexpr int kStepSample = 4096;

// Takes the upper middle for an even count, so 1, 2, 3, 4 give 3. The partial sort reorders the
// caller's list.
double medianOf(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    auto middle = values.begin() + static_cast<long>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

}  // namespace

ScanGridStep measureGridStep(StandInScan& scan) {
    ScanGridStep step;
    step.fromCentre = scan.scanType() == IScan::kFromCentre;
    RealPArray* points = scan.pointArray();
    BitVector* valid = scan.validPoints();
    const int n = points ? points->size() : 0;
    const int count = valid->getNumSet();
    if (n == 0 || count == 0) return step;
    const NaxVector centre = scan.centre();
    const auto at = [points](int i) {
        double xyz[3];
        points->getDoubles(i, xyz);
        return NaxVector(xyz[0], xyz[1], xyz[2]);
    };
    const auto between = [&](const NaxVector& a, const NaxVector& b) {
        if (!step.fromCentre) return (b - a).length();
        const NaxVector u = a - centre, v = b - centre;
        // Needs no unit vectors and stays accurate for tiny angles, where an arc cosine near 1
        // loses its digits.
        return std::atan2(u.cross(v).length(), dotProduct(u, v));
    };
    const int stride = std::max(1, count / kStepSample);
    std::vector<double> columns, rows;
    int k = 0;
    valid->forEachMember(1, [&](int p) {
        if (p > n) return false;
        // Counts valid points, not indices, so gaps in the numbering don't skew the sample.
        if (k++ % stride != 0) return true;
        const NaxVector here = at(p);
        // Direction 1: the next column; 2: the next row (valid points only).
        if (const int q = scan.neighbour(p, 1, 0); q > 0) columns.push_back(between(here, at(q)));
        if (const int q = scan.neighbour(p, 2, 0); q > 0) rows.push_back(between(here, at(q)));
        return true;
    });
    step.columns = medianOf(columns);
    step.rows = medianOf(rows);
    return step;
}

double gridStepRatio(const ScanGridStep& full, const ScanGridStep& now) {
    if (full.fromCentre != now.fromCentre) return 0.0;
    double sum = 0.0;
    int measured = 0;
    for (const auto& [before, after] :
         {std::pair{full.columns, now.columns}, std::pair{full.rows, now.rows}}) {
        // Written as a negated test so that a NaN step is skipped too. Columns going from 0.01 to
        // 0.02 with no rows measured give 2, not 1.
        if (!(before > 0.0) || !(after > 0.0)) continue;
        sum += after / before;
        ++measured;
    }
    return measured > 0 ? sum / measured : 0.0;
}
