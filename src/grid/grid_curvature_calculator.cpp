/*
 * Rates how far points stand out from their surroundings by fitting a plane to the window around
 * each one. setScan must come before setOutput, which is ignored while no scan is bound, and both
 * before compute. The output is borrowed and has to stay alive until compute is done.
 */
#include "grid/grid_curvature_calculator.h"

#include <algorithm>
#include <cmath>

#include "data/points/ireal_p_array.h"
#include "data/points/real_p_array_base_mask.h"
#include "frame/query_context.h"
#include "geometry/plane_fit.h"
#include "grid/grid_window_neighbourhood.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
#include "runtime/iter_stack.h"

bool Grid_CurvatureCalculator::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_CurvatureCalculator*>(this),
                              IGrid_CurvatureCalculator::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_CurvatureCalculator::setScan(INaxUnknown* scan, BitVector* mask) {
    if (!bindScan(scan)) return false;
    if (mask) valid_ = mask;
    takeScanProgress();
    return true;
}

void Grid_CurvatureCalculator::setOutput(INaxGridAttribute* attribute) {
    if (scan_) output_ = attribute;
}

void Grid_CurvatureCalculator::compute(int radius) {
    if (!scan_ || !valid_) return;
    const int a = std::max(radius, 0);
    BitVector processed(10);
    scan_->pointsInMask(processed, *valid_, 0);
    if (output_) output_->scale(0.0f);
    // A radius of 2 needs five rows, with row a = 2 as the centre.
    GridWalk window(grid_, valid_, 2 * a + 1);
    if (!window.ok()) return;
    const double scale = scan_->distanceScale();
    GridWindowNeighbourhood around(a);
    IterStack<int> fitSet;
    // The view holds the address of fitSet, so refilling that stack for each point changes what
    // the fit sees without building a new view.
    const RealPArrayBaseMask<IterStack<int>> fitPoints(points_, &fitSet);
    for (window->begin(a); !window->atEnd(a); window->next(1)) {
        around.setWindow(*window);
        const int length = window->rowLength();
        for (int i = 0; i < length; ++i) {
            const int p = around.centrePoint(i);
            if (p <= 0 || !processed.isSet(p)) continue;
            // The limit applies to the collected cells, before the filter below, so fitSet can end
            // up smaller.
            if (around.collect(i) <= 3) continue;
            fitSet.clear();
            for (int k = 0; k < around.size(); ++k) {
                const int q = around.validPoint(k);
                if (q > 0 && processed.isSet(q)) fitSet.push(q);
            }
            const Plane plane = fitPlaneAllPoints(fitPoints);
            double xyz[3];
            position(p, xyz);
            double x =
                std::fabs(plane.a * xyz[0] + plane.b * xyz[1] + plane.c * xyz[2] - plane.d) / scale;
            // The NaN test has to come first, as clamp would let a NaN through. A distance of
            // 0.002 at scale 0.01 gives 0.2.
            x = std::isnan(x) ? 1.0 : std::clamp(x, 0.0, 1.0);
            if (output_) output_->setValue(p, static_cast<float>(x));
        }
    }
}
