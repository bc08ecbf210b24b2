/*
 * Measures how strongly a surface bends both ways around its points, as a mean over a sample.
 * compute draws the sample from the working points, narrowed by the user selection, and asks the
 * star neighbourhood for a triangle fan around each point. orderStar gives the fan one consistent
 * winding, which fanValue needs to compare the normals of successive triangles. An input must be
 * set before a selection is accepted.
 */
#include "modifiers/complex0d_crease_calculator.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "host_api/ipt_star_nbhd.h"
#include "runtime/bit_vector.h"

Complex0D_CreaseCalculator::~Complex0D_CreaseCalculator() = default;

bool Complex0D_CreaseCalculator::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_CreaseCalculator*>(this),
                              IComplex0D_CreaseCalculator::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_CreaseCalculator::setInput(const IComplex0D* input) {
    Complex0D_Modifier::setInput(input);
    return true;
}

bool Complex0D_CreaseCalculator::setSelection(const BitVector* selection) {
    if (!input_) return false;
    // The bits are read when compute runs, so later changes to the selection count and it must
    // live until then.
    userSelection_ = selection;
    outUserSelection_ = nullptr;
    return true;
}

bool Complex0D_CreaseCalculator::setWritableSelection(BitVector* selection) {
    if (!input_) return false;
    userSelection_ = selection;
    outUserSelection_ = selection;
    return true;
}

NaxVector Complex0D_CreaseCalculator::point(int i) const {
    double p[3] = {0.0, 0.0, 0.0};
    if (inPoints_) inPoints_->getDoubles(i, p);
    return {p[0], p[1], p[2]};
}

// Swapping y and z reverses the normal, so the result depends on the winding orderStar has set.
NaxVector Complex0D_CreaseCalculator::triangleNormal(const IntPoint& t) const {
    const NaxVector x = point(t.x);
    return (point(t.y) - x).cross(point(t.z) - x).normalized();
}

NaxVector Complex0D_CreaseCalculator::triangleCentroid(const IntPoint& t) const {
    return (point(t.x) + point(t.y) + point(t.z)) / 3.0;
}

// Puts the centre in x and makes each triangle's z the next one's y, relying on successive
// triangles sharing an edge at the centre. For centre 7, (2,7,3) and (3,4,7) first become (7,2,3)
// and (7,4,3); the last loop then turns the second into (7,3,4).
void Complex0D_CreaseCalculator::orderStar(int centre, NaxMM::Array<IntPoint>& fan, int count) {
    for (int i = 1; i <= count; ++i) {
        IntPoint t = fan.get(i);
        if (t.y == centre) std::swap(t.x, t.y);
        if (t.z == centre) std::swap(t.x, t.z);
        fan.set(i, t);
    }
    if (count >= 2) {
        IntPoint first = fan.get(1);
        const IntPoint second = fan.get(2);
        // The corner shared with the second triangle must be the first one's z, as the loop below
        // only turns later triangles. For (7,3,2) followed by (7,3,4), the first becomes (7,2,3).
        if (first.y == second.y || first.y == second.z) {
            std::swap(first.y, first.z);
            fan.set(1, first);
        }
    }
    for (int i = 2; i <= count; ++i) {
        IntPoint t = fan.get(i);
        if (t.z == fan.get(i - 1).z) {
            std::swap(t.y, t.z);
            fan.set(i, t);
        }
    }
}

double Complex0D_CreaseCalculator::fanValue(const NaxMM::Array<IntPoint>& fan, int count) const {
    double convex = 0.0;
    double concave = 0.0;
    for (int i = 1; i <= count; ++i) {
        // The last triangle is compared with the first, closing the ring. A single triangle meets
        // itself and adds practically no angle.
        const int j = i == count ? 1 : i + 1;
        const IntPoint ti = fan.get(i);
        const IntPoint tj = fan.get(j);
        const NaxVector ni = triangleNormal(ti);
        const NaxVector nj = triangleNormal(tj);
        const NaxVector ci = triangleCentroid(ti);
        const NaxVector cj = triangleCentroid(tj);
        // Rounding can carry the dot product of parallel normals past 1.
        const double angle = std::acos(std::clamp(dotProduct(nj, ni), -1.0, 1.0));
        // Normals that spread apart in the direction of the centroids count as convex. For
        // centroids (-1,0,0) and (1,0,0) with normals (-0.6,0,0.8) and (0.6,0,0.8) the product is
        // 2.4.
        if (dotProduct(cj - ci, nj - ni) >= 0.0)
            convex += angle;
        else
            concave += angle;
    }
    // A fan bent only one way gives 0; sums of 1.2 and 0.3 give 0.3. Reversing the whole fan's
    // winding swaps the roles of the two sums, so the smaller one does not depend on which side is
    // outward.
    return std::min(convex, concave);
}

double Complex0D_CreaseCalculator::compute(int k) {
    if (!input_) return 0.0;
    if (!workingSelection_) return 0.0;
    // A copy, so that narrowing and reducing the sample leave the working points as they are.
    BitVector sample(*workingSelection_);
    if (userSelection_) sample &= *userSelection_;
    sample.reduceTo(k);
    const int n = sample.getNumSet();

    buildOctree();
    if (!octree_) return 0.0;
    setRadiiFromCounts(5, 30, 60, 120);
    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(radius(3)));
    if (!list) return 0.0;
    QueryCast<IPtStarNbhd> star(list->companion());
    if (!star) return 0.0;

    NaxMM::Array<IntPoint> fan(21);
    double total = 0.0;
    int valid = 0;
    int visited = 0;
    // A report comes every 100 points up to n = 5000 and about 50 times in all beyond that;
    // samples under 100 points report nothing.
    const int step = std::max(n / 50, 100);
    for (int b = sample.nextSet(0); b >= 0; b = sample.nextSet(b)) {
        ++visited;
        // A point whose star cannot be built is left out of the mean instead of counting as 0.
        if (star->build(b, radius(1), radius(3), 0, DBL_MAX) != 0) {
            const int triangles = star->fillFan(&fan, 1);
            orderStar(b, fan, triangles);
            total += fanValue(fan, triangles);
            ++valid;
        }
        // A cancel ends the loop, and the mean of the points handled so far is still returned.
        if (visited % step == 0 && !reportFraction(static_cast<float>(visited) / n)) break;
    }
    return valid > 0 ? total / valid : 0.0;
}
