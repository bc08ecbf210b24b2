#include "data/points/local_origin.h"

#include <cmath>
#include <limits>

#include "data/points/ireal_p_array.h"
#include "runtime/bit_vector.h"

NaxVector localOrigin(const IRealPArray& points, const BitVector* skip) {
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    double low[3] = {kInfinity, kInfinity, kInfinity};
    double high[3] = {-kInfinity, -kInfinity, -kInfinity};
    bool any = false;
    const int n = points.size();
    for (int i = 1; i <= n; ++i) {
        if (skip && skip->isSet(i)) continue;
        double p[3];
        if (!points.getDoubles(i, p) || !std::isfinite(p[0]) || !std::isfinite(p[1]) ||
            !std::isfinite(p[2]))
            continue;
        for (int k = 0; k < 3; ++k) {
            low[k] = std::fmin(low[k], p[k]);
            high[k] = std::fmax(high[k], p[k]);
        }
        any = true;
    }
    if (!any) return NaxVector();
    return localOriginOfBox(low, high);
}

NaxVector localOriginOfBox(const double low[3], const double high[3]) {
    double size = 0.0;
    for (int k = 0; k < 3; ++k) {
        if (!(low[k] <= high[k]) || !std::isfinite(low[k]) || !std::isfinite(high[k]))
            return NaxVector();
        size = std::fmax(size, high[k] - low[k]);
    }
    NaxVector centre;
    bool near = true;
    for (int k = 0; k < 3; ++k) {
        centre[k] = low[k] / 2 + high[k] / 2;
        near = near && std::fabs(centre[k]) <= size;
    }
    return near ? NaxVector() : centre;
}
