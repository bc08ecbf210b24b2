/*
 * Turns the neighbourhood of a selected point into one curvature number, which curvature() then
 * hands out. With an input bound, compute picks a radius, readies the octree's normal array,
 * splits the working selection into runs and starts curvaturePass on the pool. The workers share
 * the normal and value arrays but write at the points of their own runs, and they leave raw values
 * behind. Back on the calling thread, compute either puts the earlier values back after a cancel
 * or maps the raw ones to a log scale.
 */
#include "modifiers/complex0d_curvature_calculator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"
#include "modifiers/run_on_pool.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool_worker.h"

namespace {

// Neighbour counts of the four scales.
constexpr int kCurvatureRadiusCounts[4] = {10, 20, 30, 40};
// A neighbourhood needs at least this many points for a fit.
constexpr int kFewestPoints = 4;
// Points between two progress reports.
constexpr int kReportStep = 1000;

}  // namespace

Complex0D_CurvatureCalculator::Complex0D_CurvatureCalculator() : curvature_(101, 1) {
    std::fill(std::begin(runFirst_), std::end(runFirst_), -1);
    std::fill(std::begin(runOrdinal_), std::end(runOrdinal_), 0);
}

Complex0D_CurvatureCalculator::~Complex0D_CurvatureCalculator() = default;

bool Complex0D_CurvatureCalculator::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_CurvatureCalculator*>(this),
                              IComplex0D_CurvatureCalculator::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

// A second input, or a null object, is refused before anything changes. The value table gets n + 2
// entries, so index n is valid, and the part beyond its old length is cleared so that new points
// start at 0.
bool Complex0D_CurvatureCalculator::setInput(INaxUnknown* object) {
    if (input_ || !object) return false;
    if (!bindInputObject(object)) return false;
    const int n = inPoints_ ? inPoints_->size() : 0;
    const int old = curvature_.size();
    curvature_.resize(n + 2, true);
    curvature_.clearRange(std::min(old, n + 2), curvature_.size());
    curvature_.loadAll(1);
    return true;
}

bool Complex0D_CurvatureCalculator::setInput(IComplex0D* input) {
    return setInput(static_cast<INaxUnknown*>(input));
}

float Complex0D_CurvatureCalculator::curvature(int point) {
    if (point < 0 || point >= curvature_.size()) return 0.0f;
    return curvature_.get(point);
}

void Complex0D_CurvatureCalculator::compute(int scale) {
    if (!input_) return;
    if (!buildOctree() || !octree_) return;
    setRadiiFromCounts(kCurvatureRadiusCounts[0], kCurvatureRadiusCounts[1],
                       kCurvatureRadiusCounts[2], kCurvatureRadiusCounts[3]);
    radius_ = radii_[std::clamp(scale, 0, 3)];

    RealPArray* normals = octree_->normals();
    const int n = inPoints_ ? inPoints_->size() : 0;
    if (normals && normals->size() < n) {
        normals->reserve(n);
        normals->padTo(n);
    }
    if (normals) normals->pageIn();
    if (inPoints_) inPoints_->pageIn();

    const BitVector* working = workingSelection_.get();
    if (!working) return;
    const int members = working->getNumSet();
    const int runs = std::clamp(std::min(lumThreadCount(), members), 1, kMaxRuns);
    // Entries left at -1 carry meaning: a worker with -1 as its own start does nothing, and one
    // whose following entry is -1 runs to the end of the selection.
    std::fill(std::begin(runFirst_), std::end(runFirst_), -1);
    std::fill(std::begin(runOrdinal_), std::end(runOrdinal_), 0);
    // The pass polls for no cancel; one seen before or after it leaves
    // every value as it was before this computation.
    if (isCancelled()) return;
    // Holds the old values in member order, not by point number, so the restoring loop has to walk
    // the same unchanged selection for its counter k to match.
    std::vector<float> before;
    working->forEachMember(0, [&](int h) {
        before.push_back(h < curvature_.size() ? curvature_.get(h) : 0.0f);
        return true;
    });
    if (members > 0 && working->partition(runs, runFirst_, runOrdinal_))
        runOnPool(this, &Complex0D_CurvatureCalculator::curvaturePass, runs, false, 0, 100);
    if (isCancelled()) {
        std::size_t k = 0;
        working->forEachMember(0, [&](int h) {
            if (h < curvature_.size()) curvature_[h] = before[k];
            ++k;
            return true;
        });
        return;
    }

    // The ends of the raw range stay put (0 gives 0, 1 gives 0.5 * log10(100) = 1) while 0.1 rises
    // to about 0.52. It must run once per pass, since mapping a value again would shift it
    // further.
    working->forEachMember(0, [&](int h) {
        if (h < curvature_.size())
            curvature_[h] = static_cast<float>(
                0.5 * std::log10(static_cast<float>(curvature_.get(h) * 99.0f + 1.0f)));
        return true;
    });
}

void Complex0D_CurvatureCalculator::curvaturePass(NaxThreadPoolWorker* worker) {
    const int i = worker->index();
    const int first = runFirst_[i];
    if (first < 0) return;
    const BitVector* working = workingSelection_.get();
    const int end = runFirst_[i + 1];
    // For progress, the run's end; the last run ends at the last member.
    const int last = end >= 0 ? end : working->prevSet(working->lastIndex() + 1);

    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(radius_));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    if (!list || !fitter || !fitter->bind(list.get())) return;
    RealPArray* normals = octree_->normals();

    working->forEachMember(first, [&](int d) {
        if (d == end) return false;
        if (list->centre(d) < kFewestPoints) {
            curvature_[d] = 0.0f;
        } else {
            // The order counts: the list is readied for d, the normal is stored before the plane
            // fit that is handed the normal array, and the reference is read back from that array
            // before the curvature is asked for. Without a normal array the reference stays zero.
            list->prepareFit(d);
            NaxVector normal;
            fitter->normal(normal);
            const double xyz[3] = {normal.x, normal.y, normal.z};
            if (normals) normals->setDoubles(d, xyz);
            Plane plane;
            fitter->fit(plane, normals, 0);
            float reference[3] = {0.0f, 0.0f, 0.0f};
            if (normals) normals->getFloats(d, reference);
            fitter->setNormal(reference, 0);
            double k1 = 0.0;
            double k2 = 0.0;
            fitter->curvatureAt(d, &plane, &k1, &k2);
            // Signs are dropped: k1 = -0.3 and k2 = 0.1 give 0.3. In the capping test a NaN fails
            // the comparison and so is stored as 1.
            const float value = static_cast<float>(std::max(std::fabs(k1), std::fabs(k2)));
            curvature_[d] = value < 1.0f ? value : 1.0f;
        }
        // Progress is measured by point number: a run from 500 to 4500 reports 0.125 at point
        // 1000. Testing last > first keeps a run of one point from dividing by zero.
        if (d % kReportStep == 0 && last > first &&
            !worker->reportProgress(static_cast<double>(d - first) / (last - first)))
            return false;
        return true;
    });
}
