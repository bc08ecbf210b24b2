/*
 * Moves each working point part of the way towards the mean of its neighbours' reference
 * positions, in one pass. The octree and the radii come first, because the neighbourhood is built
 * from them. Means are read from the reference array and moves go to the output array, so earlier
 * moves stay out of later means as long as the two are separate.
 */
#include "modifiers/complex0d_fairer.h"

#include <cfloat>
#include <cmath>

#include "data/points/real_p_array.h"
#include "geometry/nax_vector.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "runtime/bit_vector.h"

namespace {

// Progress is reported at every point number that is a multiple of this.
constexpr int kFairerReportEvery = 100;

}  // namespace

Complex0D_Fairer::Complex0D_Fairer(IComplex0D* input, RealPArray* reference)
    : Complex0D_Modifier(input), reference_(reference) {}

Complex0D_Fairer::~Complex0D_Fairer() = default;

int Complex0D_Fairer::fair(double a, double b) {
    buildOctree();
    setRadiiFromCounts(5, 10, 15, 20);
    IPtNbhd* nbhd = octree_ ? octree_->neighbourhood(radius(2)) : nullptr;
    if (!nbhd || !inPoints_ || !outPoints_ || !reference_ || !workingSelection_) return -1;
    const int n = inPoints_->size();
    workingSelection_->forEachMember(1, [&](int i) {
        if (i > n) return false;
        // The entries are counted before keepNearest drops any, so the mean may rest on fewer than
        // five.
        if (nbhd->centre(i) >= kFewestEntries) {
            const int count = nbhd->keepNearest(kNearest, DBL_MAX, inNormals_);
            NaxVector mean;
            for (int j = 1; j <= count; ++j) {
                double r[3];
                reference_->getDoubles(nbhd->member(j), r);
                mean += NaxVector(r[0], r[1], r[2]);
            }
            if (count > 0) mean = mean / count;
            double p[3];
            inPoints_->getDoubles(i, p);
            const NaxVector x(p[0], p[1], p[2]);
            NaxVector y = x * (1.0 - a) + mean * a;
            const NaxVector move = y - x;
            const double length = move.length();
            // Shortens the step but keeps its direction: with x = 0, mean = 4, a = 0.5 and b =
            // 1.5, y = 2 becomes 1.5.
            if (length > b) y = x + move * (b / length);
            outPoints_->setXYZ(i, y.x, y.y, y.z);
        }
        if (i % kFairerReportEvery == 0) report(i, n);
        return true;
    });
    return 1;
}
