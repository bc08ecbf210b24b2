/*
 * Measures distances from sampled points of one scan to the surface of another and passes them to
 * a distribution sink and, if wanted, to a list of minima per source point. attachAndSet only
 * stores the pointers and limits, so the caller's arrays must outlive the measurements. measure
 * handles one ordered pair of scans, and measureAll runs it over the pairs of different scans
 * until one is cancelled.
 */
#include "tools/point_grid_distance_calculator.h"

#include <cmath>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/progress_callback_base.h"
#include "frame/query_context.h"
#include "geometry/matrix4.h"
#include "host_api/igrid_projector.h"
#include "host_api/inax_scan.h"
#include "runtime/bit_vector.h"
#include "runtime/idistribution_info.h"
#include "runtime/lum_progress_split.h"

bool PointGridDistanceCalculator::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IPointGridDistanceCalculator*>(this),
                              IPointGridDistanceCalculator::kInterfaceName);
}

bool PointGridDistanceCalculator::attachAndSet(INaxScan* const* scans, const Matrix4* transforms,
                                               int count, double limit, double fraction,
                                               bool flag) {
    items_ = scans;
    transforms_ = transforms;
    // A missing array sets the count to 0, which makes measure reject every index and measureAll
    // return at once, so neither pointer is followed.
    count_ = scans && transforms ? count : 0;
    maxDistance_ = limit;
    sampleFraction_ = fraction;
    flag_ = flag;
    return true;
}

bool PointGridDistanceCalculator::measure(IDistributionInfo* sink, int target, int source,
                                          NaxMM::Array<double>* perSourceMinimum) {
    // Indices start at 1. Pairs that cannot be measured answer true, since false means cancelled
    // and would end measureAll early.
    if (target < 1 || target > count_ || source < 1 || source > count_) return true;
    INaxScan* to = items_[target - 1];
    INaxScan* from = items_[source - 1];
    RealPArray* points = from ? from->points() : nullptr;
    if (!to || !points) return true;
    BitVector sampled(10);
    sampled.setAll(points->size());
    sampled.keepRandomFraction(sampleFraction_);

    IPtr<IGrid_Projector> projector = newHostObject<IGrid_Projector>();
    if (!projector || !projector->bind(to->scanData(), 0, 0)) return true;
    projector->setTolerance(maxDistance_);
    // Read from right to left: the source placement takes a point to world coordinates, then the
    // inverse target placement takes it into the target's frame, where the projector works.
    const Matrix4 toTarget = transforms_[target - 1].inverse() * transforms_[source - 1];
    // Millions of projections take seconds: the pair reports in the
    // caller's range and stops at a cancel.
    ProgressCallbackBase shown;
    shown.setProgressSink(true);
    shown.setCancelCheck(true);
    const int total = sampled.getNumSet();
    int done = 0;
    bool cancelled = false;
    sampled.forEachMember(1, [&](int h) {
        // done counts sampled points, also those that later miss the surface, so it can reach
        // total. Returning false from the callback ends the walk; the other returns pass on to the
        // next point.
        if (++done % kReportEvery == 0 && !shown.report(done, total)) {
            cancelled = true;
            return false;
        }
        NaxVector p;
        points->get(h, p);
        const NaxVector q = toTarget.transformPoint(p);
        NaxVector surface;
        if (!projector->project(q, IGrid_Projector::kNearestSurfacePoint, surface, nullptr))
            return true;
        const double d = (q - surface).length();
        // Points beyond the limit are left out entirely, not counted as the limit.
        if (d > maxDistance_) return true;
        if (sink) sink->add(d);
        // h is the source point's index. An entry changes only when the new distance is smaller: 5
        // becomes 2 for a distance of 2, but 0 stays 0. The caller therefore has to fill the array
        // with large values first.
        if (perSourceMinimum && h < perSourceMinimum->size() &&
            std::fabs(d) < std::fabs(perSourceMinimum->get(h)))
            perSourceMinimum->set(h, d);
        return true;
    });
    return !cancelled;
}

void PointGridDistanceCalculator::measureAll(IDistributionInfo* sink) {
    if (count_ <= 0) return;
    // Both directions of a pair are measured, as the distance from i to j differs from that from j
    // to i: 3 scans make 3 * 2 = 6 steps.
    LumProgressSplit split(count_ * (count_ - 1));
    for (int i = 1; i <= count_; ++i)
        for (int j = 1; j <= count_; ++j) {
            if (i == j) continue;
            if (!measure(sink, i, j, nullptr) || !split.step()) return;
        }
    split.finish();
}
