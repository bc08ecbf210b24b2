/*
 * Condenses selected points or vectors into single shape numbers and lists eigen systems for
 * inspection. Both measures follow the same path: they add up outer products over the set bits of
 * the selection, pass the symmetric sum to LinearSolver and reduce its singular values to one
 * ratio. The listing works only on arrays its caller supplies, and no state is kept between calls.
 */
#include "geometry/eigen_shape_measures.h"

#include <cmath>
#include <cstdio>

#include "data/points/ireal_p_array.h"
#include "geometry/linear_solver.h"
#include "geometry/nax_vector.h"
#include "geometry/stable_order.h"
#include "runtime/bit_vector.h"

double isotropyMeasure(const float* triples, const BitVector& selection) {
    double moments[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = selection.nextSet(-1); i >= 0; i = selection.nextSet(i)) {
        const double v[3] = {triples[3L * i], triples[3L * i + 1], triples[3L * i + 2]};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                moments[3 * r + c] += v[r] * v[c];
    }
    LinearSolver solver(3, 3, moments);
    const Vector s = solver.singularValues();
    const double sum = s[0] + s[1] + s[2];
    // Zero singular values would divide by zero below, so an empty selection leaves here.
    if (sum == 0.0) return 0.0;
    const double inverse = 1.0 / sum;
    // The factor 27 normalises the result: s = (2, 2, 2) gives 27 * 8 / 216 = 1, s = (4, 1, 1)
    // gives 0.5, and one zero value gives 0.
    return 27.0 * s[0] * s[1] * s[2] * (inverse * inverse * inverse);
}

double lineComplexRatio(const BitVector& selection, const IRealPArray& points,
                        const IRealPArray& normals) {
    const int count = selection.getNumSet();
    if (count < 2) return 0.0;
    NaxVector centroid;
    NaxVector low;
    NaxVector high;
    bool first = true;
    for (int i = selection.nextSet(-1); i >= 0; i = selection.nextSet(i)) {
        NaxVector p;
        points.get(i, p);
        centroid += p;
        // The first point seeds both corners, so the box never depends on what low and high held
        // before.
        if (first) {
            low = high = p;
            first = false;
        } else {
            low.minWith(p);
            high.maxWith(p);
        }
    }
    centroid *= 1.0 / count;
    const double reachHigh = (high - centroid).maxAbsComponent();
    const double reachLow = (low - centroid).maxAbsComponent();
    // Scaling needs the finished centroid and box, hence the second pass over the points. A reach
    // of 5 gives f = 0.02, which puts the farthest coordinate at 0.1. A reach of 0 makes f
    // infinite, and 0 times infinity is then caught by the finite test.
    const double f = 0.1 / (reachHigh > reachLow ? reachHigh : reachLow);
    double moments[36] = {};
    for (int i = selection.nextSet(-1); i >= 0; i = selection.nextSet(i)) {
        NaxVector p;
        NaxVector n;
        points.get(i, p);
        normals.get(i, n);
        const NaxVector q = (p - centroid) * f;
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z)) return 0.0;
        const NaxVector moment = q.cross(n) * 2.0;
        const double l[6] = {moment.x, moment.y, moment.z, n.x, n.y, n.z};
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 6; ++c)
                moments[6 * r + c] += l[r] * l[c];
    }
    LinearSolver solver(6, 6, moments);
    const Vector s = solver.singularValues();
    // Written as a negated comparison so that a value that is not a number also returns 0.
    if (!(s[0] > 0.0)) return 0.0;
    // Relies on the singular values arriving in descending order.
    return s[5] / s[0];
}

void printLineEigenTable(const double* vectors, const double* values) {
    double ratio[6];
    for (int k = 0; k < 6; ++k) {
        double moment = 0.0;
        double direction = 0.0;
        for (int c = 0; c < 3; ++c) {
            moment += vectors[k + 6 * c] * vectors[k + 6 * c];
            direction += vectors[k + 6 * (c + 3)] * vectors[k + 6 * (c + 3)];
        }
        // A pair without a direction part gets a huge ratio instead of a division by zero, which
        // places it in the first half.
        ratio[k] = direction == 0.0 ? 1e300 : moment / direction;
    }
    int order[6] = {0, 1, 2, 3, 4, 5};
    stableBubbleOrder(order, 0, 6, [&](int a, int b) { return ratio[a] > ratio[b]; });
    const auto byValue = [&](int a, int b) { return values[a] < values[b]; };
    // The ratio order has already decided which three pairs form each half; these two sorts only
    // rearrange within a half.
    stableBubbleOrder(order, 0, 3, byValue);
    stableBubbleOrder(order, 3, 6, byValue);
    for (int k : order) {
        std::printf("%12.4f    %7.4f %7.4f %7.4f   %7.4f %7.4f %7.4f\n", values[k], vectors[k],
                    vectors[k + 6], vectors[k + 12], vectors[k + 18], vectors[k + 24],
                    vectors[k + 30]);
    }
    std::printf("\n");
}
