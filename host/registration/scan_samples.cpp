#include "host/registration/scan_samples.h"

#include <algorithm>
#include <cmath>

#include "data/grid/inax_grid_array.h"
#include "data/grid/nax_grid_point.h"
#include "data/points/ireal_p_array.h"
#include "host/grid/stand_in_grid_normal_calculator.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"

ScanSamples sampleScan(IScan* scan, int step, IRealPArray* given) {
    ScanSamples out;
    if (!scan || !scan->points() || !scan->validPoints()) return out;
    step = std::max(1, step);
    IRealPArray* positions = scan->points();
    IRealPArray* normals = given ? given : scan->normals();
    INaxGridArray* grid = scan->grid();
    const BitVector& valid = *scan->validPoints();
    const int n = positions->size();
    const bool withNormals = normals && normals->size() >= n;
    for (int i = valid.nextSet(0); i > 0 && i <= n; i = valid.nextSet(i)) {
        if (step > 1 && grid) {
            const NaxGridPoint cell = grid->at(i);
            if ((cell.row - 1) % step != 0 || (cell.col - 1) % step != 0) continue;
        }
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
    if (!scan || (scan->normals() && scan->normals()->size() > 0)) return sampleScan(scan, step);
    ScanSamples out = sampleScan(scan, step);
    if (out.size() == 0) return out;
    StandInGridNormalCalculator calculator;
    calculator.setScan(scan);
    out.normals = calculator.normalsAt(out.points);
    return out;
}

int stepForCount(IScan* scan, int target) {
    if (!scan || !scan->validPoints() || target <= 0) return 1;
    const int valid = scan->validPoints()->getNumSet();
    if (valid <= target) return 1;
    return std::max(1, static_cast<int>(std::lround(std::sqrt(double(valid) / target))));
}
