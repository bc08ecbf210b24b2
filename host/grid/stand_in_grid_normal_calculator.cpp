#include "host/grid/stand_in_grid_normal_calculator.h"

#include <algorithm>

#include "data/points/ireal_p_array.h"
#include "host_api/iscan.h"

bool StandInGridNormalCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_NormalCalculator*>(this),
                              IGrid_NormalCalculator::kInterfaceName);
}

bool StandInGridNormalCalculator::setScan(IScan* scan) {
    scan_ = scan;
    return scan != nullptr;
}

bool StandInGridNormalCalculator::setOutput(IRealPArray* normals) {
    output_ = normals;
    return normals != nullptr;
}

NaxVector StandInGridNormalCalculator::position(int point) const {
    double p[3] = {0.0, 0.0, 0.0};
    scan_->points()->getDoubles(point, p);
    return NaxVector(p[0], p[1], p[2]);
}

NaxVector StandInGridNormalCalculator::differenceNormal(int point) const {
    const auto at = [&](int direction) {
        const int q = scan_->neighbour(point, direction, 0);
        return position(q > 0 ? q : point);
    };
    const NaxVector across = at(1) - at(3);  // next column - previous column
    const NaxVector down = at(2) - at(0);    // next row - previous row
    return across.cross(down);
}

NaxVector StandInGridNormalCalculator::quadNormal(int point) const {
    const NaxVector p = position(point);
    int q[4];
    for (int d = 0; d < 4; ++d)
        q[d] = scan_->neighbour(point, d, 0);
    NaxVector sum;
    for (int d = 0; d < 4; ++d) {
        const int a = q[d], b = q[(d + 1) % 4];
        if (a <= 0 || b <= 0) continue;
        sum += (position(a) - p).cross(position(b) - p).normalized();
    }
    return sum;
}

bool StandInGridNormalCalculator::run(bool quads) {
    if (!scan_ || !scan_->points()) return false;
    return runRange(1, scan_->points()->size(), quads);
}

bool StandInGridNormalCalculator::computeRange(int first, int last) {
    return runRange(first, last, false);
}

bool StandInGridNormalCalculator::runRange(int first, int last, bool quads) {
    if (!scan_ || !output_ || !scan_->points()) return false;
    const int n = scan_->points()->size();
    const NaxVector centre = scan_->centre();
    if (output_->size() < n && !output_->setSize(n))
        while (output_->size() < n)
            output_->appendXYZ(0.0, 0.0, 0.0);
    for (int i = std::max(first, 1); i <= std::min(last, n); ++i) {
        NaxVector normal = quads ? quadNormal(i) : differenceNormal(i);
        normal = normal.normalized();
        const NaxVector toScanner = centre - position(i);
        if (normal.dot(toScanner.x, toScanner.y, toScanner.z) < 0.0) normal = normal.negated();
        output_->set(i, normal);
    }
    return true;
}
