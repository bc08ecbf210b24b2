/*
 * Fits a straight line to the points' profile of height against distance from the axis, and reads
 * the cone from that line. One pass collects the profile and its sums, a second builds the 2 by 2
 * scatter matrix about the means, and its decomposition gives the line's direction and
 * straightness.
 */
#include "geometry/cone_fit.h"

#include <cmath>
#include <vector>

#include "geometry/point_walk.h"
#include "geometry/raw_svd.h"

ConeParams fitConeWithAxis(const IRealPArray& points, const BitVector* selection,
                           const NaxVector& axis, const NaxVector& origin) {
    ConeParams out;
    std::vector<double> profile;  // h, rho per point
    double hSum = 0.0;
    double rSum = 0.0;
    forEachPoint(points, selection, [&](int, const double* p) {
        const NaxVector d = NaxVector(p[0], p[1], p[2]) - origin;
        const double h = dotProduct(d, axis);
        const double rho = (d - axis * h).length();
        profile.push_back(h);
        profile.push_back(rho);
        hSum += h;
        rSum += rho;
    });
    const int n = static_cast<int>(profile.size() / 2);
    if (n == 0) return out;
    const double hMean = hSum / n;
    const double rMean = rSum / n;
    double a[4] = {0.0, 0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        const double dh = profile[2 * i] - hMean;
        const double dr = profile[2 * i + 1] - rMean;
        a[0] += dh * dh;
        a[1] += dh * dr;
        a[3] += dr * dr;
    }
    a[2] = a[1];
    double w[2];
    double v[4];
    svdDecompose(2, 2, a, w, v);
    // Of two equal values the second counts as the smaller.
    const int large = w[0] > w[1] ? 0 : 1;
    const int small = 1 - large;
    out.axis = axis;
    // The first test also guards the division against a zero spread.
    if (!(w[large] > 0.0) || w[small] / w[large] > 0.05) return out;

    // The principal direction (column `large` of v) as a slope drho/dh.
    const double g = v[2 + large] / v[large];
    if (!std::isfinite(g)) return out;
    if (g * g < 0.0001) {
        out.apex.set(rMean, 0.0, 0.0);
        return out;
    }
    // The line through the means reaches rho = 0 here: hMean 4, rMean 2 and g 0.5 give height 0.
    // The given axis must be used, before any reversal below.
    out.apex = origin + axis * (hMean - rMean / g);
    if (g < 0.0) {
        out.axis = axis.negated();
        out.slope = -g;
    } else {
        out.slope = g;
    }
    return out;
}
