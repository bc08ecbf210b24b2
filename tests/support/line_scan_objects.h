#pragma once
// Small line scans for the scan-line tool tests: lines given point by point
// with their scan and the scanner's viewing direction, made into a host
// point object with scan-line records.

#include <functional>
#include <map>
#include <vector>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "host/points/stand_in_points.h"

// One line of a line scan: its scan, its points and the scanner's view.
struct TestLine {
    int scan;
    std::vector<NaxVector> points;
    NaxVector view{0, 0, -1};
};

// n points along x from x0 every `step`, at y, with z(x).
inline std::vector<NaxVector> row(int n, double step, double y,
                                  const std::function<double(double)>& z = nullptr, double x0 = 0) {
    std::vector<NaxVector> points;
    for (int i = 0; i < n; ++i) {
        const double x = x0 + step * i;
        points.emplace_back(x, y, z ? z(x) : 0.0);
    }
    return points;
}

// A point object holding the lines (line numbers from 1 within each
// scan, positions from 1), history on.
inline IPtr<StandInPoints> lineScan(const std::vector<TestLine>& lines) {
    IPtr<StandInPoints> object(new StandInPoints());
    auto* positions = new DoublePArray(0);
    IPtr<NaxScanLineArray> records(new NaxScanLineArray());
    std::map<int, int> lineOfScan;
    int i = 0;
    for (const TestLine& line : lines) {
        const int number = ++lineOfScan[line.scan];
        int position = 0;
        for (const NaxVector& p : line.points) {
            positions->append(p);
            records->setPoint(++i, line.scan, number, ++position);
        }
        records->appendLineDirection(line.scan, number, line.view);
    }
    object->setPositions(positions);
    object->setScanLines(records.get());
    object->setHistoryEnabled(true);
    return object;
}
