#include "analysis/complex0d_normal_orienter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/points/local_origin.h"
#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"
#include "modifiers/run_on_pool.h"
#include "modifiers/spatial_order.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool_worker.h"
#include "runtime/report_clock.h"

namespace {

// The scale each mode uses.
int scaleOfMode(int mode) {
    if (mode == 0) return 1;
    if (mode == 2) return 3;
    return 2;
}
// The neighbour count of the near radius that orient tries first.
constexpr int kNearCount = 45;
// Normals shorter than this are estimated in prepare.
constexpr double kShortNormal = 0.5;
// Rating runs: several per thread, so that threads with quick runs take
// further ones; at most this many.
constexpr int kRunsPerThread = 4;
constexpr int kMaxRuns = 64;

}  // namespace

// A rating worker's neighbourhood and fitter, made on the calling thread.
struct Complex0D_NormalOrienter::WorkerFit {
    IPtr<IPtNbhd> list;
    IPtr<INbhd> fitter;
};

Complex0D_NormalOrienter::Complex0D_NormalOrienter(IComplex0D* pointSet)
    : Complex0D_Modifier(pointSet), data_(0), heap_(&priorityOf, this), visited_(10) {}

Complex0D_NormalOrienter::~Complex0D_NormalOrienter() {
    // The fitter is bound to the neighbourhood: it goes first.
    fitter_.release();
    nbhd_.release();
    nearNbhd_.release();
}

bool Complex0D_NormalOrienter::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

float Complex0D_NormalOrienter::priorityOf(const void* self, int point) {
    return static_cast<const Complex0D_NormalOrienter*>(self)->data_.at(point)->priority;
}

bool Complex0D_NormalOrienter::setSelection(BitVector* subset) {
    if (subset) subset_ = subset;
    return true;
}

bool Complex0D_NormalOrienter::prepare(int mode) {
    if (!inNormals_ || !inPoints_) return false;
    BitVector* working = workingSelection_.get();
    if (!working) return true;
    if (subset_) *working &= *subset_;
    heap_.clear();
    seed_ = 0;
    cancelled_ = false;
    const int count = working->getNumSet();
    if (count == 0) return true;

    const int n = inPoints_->size();
    const double zero[3] = {0.0, 0.0, 0.0};
    while (inNormals_->size() < n)
        inNormals_->appendDoubles(zero);

    fitter_.release();
    nbhd_.release();
    nearNbhd_.release();
    buildOctree();
    if (!octree_) return true;
    setUsualRadii();
    // Building the octree of millions of points takes a good part of a
    // second and reports nothing: a Ctrl+C that came meanwhile is answered
    // here rather than at the rating's first report.
    if ((flags() & ProgressCallbackBase::kCancelCheck) != 0 && isCancelled()) {
        cancelled_ = true;
        return false;
    }
    const int radius = this->radius(scaleOfMode(mode));
    radius_ = radius;
    nbhd_ = octree_->newPointNeighbourhood(radius);
    fitter_ = newHostObject<INbhd>();
    if (!nbhd_ || !fitter_) return true;
    fitter_->bind(nbhd_.get());
    nearNbhd_.release();
    int nearRadius = 0, unused = 0;
    octree_->radiiForCounts(working, kNearCount, &nearRadius, 0, &unused, 0, &unused, 0, &unused);
    if (nearRadius > 0 && nearRadius < radius)
        nearNbhd_ = octree_->newPointNeighbourhood(nearRadius);

    // Records for every point number (the working ones are filled below).
    data_.setSize(n + 1, -1, true);
    data_.ensure(n);

    // Rate every working point, each with its own neighbourhood and fit.
    const int threads = lumThreadCount();
    runs_ = threads > 1 ? std::clamp(count, 1, std::min(kRunsPerThread * threads, kMaxRuns)) : 1;
    runFirst_ = std::make_unique<int[]>(static_cast<size_t>(runs_) + 1);
    runOrdinal_ = std::make_unique<int[]>(static_cast<size_t>(runs_) + 1);
    working->partition(runs_, runFirst_.get(), runOrdinal_.get());
    std::vector<WorkerFit> fits(static_cast<size_t>(runs_));
    for (WorkerFit& f : fits) {
        f.list = octree_->newPointNeighbourhood(radius);
        f.fitter = newHostObject<INbhd>();
        if (!f.list || !f.fitter) return true;
        f.fitter->bind(f.list.get());
    }
    fits_ = fits.data();
    bool aborted = false;
    {
        // Cancelled as the object's progress settings say (Ctrl+C stops a
        // rating of millions of points).
        NaxThreadPool pool(runs_, false);
        pool.setProgress(*this);
        for (int k = 0; k < runs_; ++k)
            pool.setWorker(k, new NaxThreadMethodWorker<Complex0D_NormalOrienter>(
                                  this, &Complex0D_NormalOrienter::rateRun));
        pool.run(threads);
        // A cancel that first shows in the pool's end report reached no
        // worker, yet the user asked for it: it counts too.
        const bool checkCancel = (flags() & ProgressCallbackBase::kCancelCheck) != 0;
        aborted = pool.isAborted() || (checkCancel && pool.endReportRefused());
    }
    fits_ = nullptr;
    if (aborted) {
        // No seed and an empty heap: orient then does nothing.
        cancelled_ = true;
        return false;
    }

    // The seed: the greatest score, the first in point order on ties.
    float best = -1.0f;
    working->forEachMember(1, [&](int i) {
        const float score = data_.at(i)->score;
        if (score > best) {
            best = score;
            seed_ = i;
        }
        return true;
    });
    if (seed_ != 0) {
        PointData d = *data_.at(seed_);
        d.priority = 1.0f;
        putRecord(seed_, d);
    }
    heap_.reserve(count);
    working->forEachMember(1, [&](int i) {
        PointData d = *data_.at(i);
        d.heapHandle = heap_.push(i, false);
        putRecord(i, d);
        return true;
    });
    heap_.heapify();
    return true;
}

void Complex0D_NormalOrienter::rateRun(NaxThreadPoolWorker* worker) {
    const int k = worker->index();
    const int total = runOrdinal_[k + 1] - runOrdinal_[k];
    if (runFirst_[k] < 0 || total <= 0) return;
    std::vector<int> points;
    points.reserve(static_cast<size_t>(total));
    workingSelection_->forEachMember(runFirst_[k], [&](int i) {
        points.push_back(i);
        return static_cast<int>(points.size()) < total;
    });
    // Neighbouring points in a row reuse the search's memory; every point
    // is rated on its own, so the order changes nothing else.
    sortSpatially(*inPoints_, points);
    IPtNbhd& list = *fits_[k].list;
    INbhd& fitter = *fits_[k].fitter;
    const int step = std::max(1, total / 100);
    int done = 0;
    ReportClock clock;
    for (int i : points) {
        double normal[3];
        inNormals_->getDoubles(i, normal);
        list.centre(i);
        if (std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]) <
            kShortNormal) {
            const NaxVector fitted = fitter.normalOf(i);
            outNormals_->setXYZ(i, fitted.x, fitted.y, fitted.z);
        }
        fitter.evaluate();
        double spread[3];
        fitter.spreadValues(spread);
        const float a = static_cast<float>(spread[0]);
        const float b = static_cast<float>(spread[1]);
        const float score = b != 0.0f ? 1.0f - std::sqrt(a / b) : 0.0f;
        putRecord(i, {score, {0.0f, 0.0f, 0.0f}, 0, score - 1.0f, 0});
        const bool report = ++done % step == 0 || clock.due();
        if (report && !worker->reportProgress(done, total)) return;
    }
}

bool Complex0D_NormalOrienter::orient() {
    BitVector* working = workingSelection_.get();
    if (cancelled_) return false;
    if (!working || working->getNumSet() == 0 || !inNormals_ || !outNormals_) return true;
    visited_.clearAll();
    const int initial = heap_.count();
    const int step = std::max(1, initial / 100);
    int pops = 0;
    ReportClock clock;
    while (!heap_.empty() && nbhd_) {
        orientNext();
        const bool due = ++pops % step == 0 || clock.due();
        if (due && !report(pops, initial)) {
            // Cancelled: the normals stay as far as they were turned (the
            // caller's snapshot puts them back); no final flip, no notice.
            heap_.clear();
            cancelled_ = true;
            return false;
        }
    }
    const int reference = referencePoint();
    if (reference == 0) naxAssert("minPIndex != 0", kSource, __LINE__);
    double n[3] = {0.0, 0.0, 0.0};
    inNormals_->getDoubles(reference, n);
    if (n[0] > 0.0 || (n[0] == 0.0 && (n[1] > 0.0 || (n[1] == 0.0 && n[2] > 0.0)))) flipAll();
    endReport();
    input_->notifyNormalsChanged(1);
    return true;
}

void Complex0D_NormalOrienter::orientNext() {
    const int a = heap_.pop();
    visited_.set(a);
    PointData rec = *data_.at(a);
    double normal[3];
    inNormals_->getDoubles(a, normal);
    if (rec.reachCount > 0) {
        const float* s = rec.normalSum;
        const float length = std::sqrt(s[0] * s[0] + s[1] * s[1] + s[2] * s[2]);
        if (length > 0.0f) {
            const float u[3] = {s[0] / length, s[1] / length, s[2] / length};
            if (normal[0] * u[0] + normal[1] * u[1] + normal[2] * u[2] < 0.0) {
                for (double& c : normal)
                    c = -c;
                outNormals_->setDoubles(a, normal);
            }
        }
    }
    // The 30 nearest within the preparation's radius. When the smaller near
    // radius already holds 30 points they are those same 30 (every point it
    // leaves out is farther than all it holds), found with far fewer
    // candidates; otherwise the full radius is searched.
    IPtNbhd* list = nbhd_.get();
    if (nearNbhd_ && nearNbhd_->centre(a) >= kPropagationNeighbours) {
        list = nearNbhd_.get();
    } else {
        nbhd_->centre(a);
    }
    const int count = list->keepNearest(kPropagationNeighbours, HUGE_VAL, nullptr);
    const float n[3] = {static_cast<float>(normal[0]), static_cast<float>(normal[1]),
                        static_cast<float>(normal[2])};
    const BitVector& working = *workingSelection_;
    for (int j = 1; j <= count; ++j) {
        const int b = list->member(j);
        // Points that are not working points were never pushed.
        if (visited_.isSet(b) || !working.isSet(b)) continue;
        PointData& d = data_[b];
        for (int c = 0; c < 3; ++c)
            d.normalSum[c] += n[c];
        d.reachCount += 1;
        d.priority = d.score * static_cast<float>(d.reachCount);
        heap_.update(d.heapHandle, d.priority);
    }
}

int Complex0D_NormalOrienter::referencePoint() const {
    const BitVector* working = workingSelection_.get();
    if (!working || !inPoints_) return 0;
    // The x coordinates are compared in single precision, relative to the
    // working points' local origin: a float keeps steps of 0.5 m at 6e6, so
    // read absolutely, points far from zero would tie by the dozen and the
    // first in point order would decide instead of the one with the smallest
    // x. Near zero the origin is zero and the floats are the positions'.
    const NaxVector origin = localOriginOfMembers(*inPoints_, *working);
    int best = 0;
    float bestX = 0.0f;
    working->forEachMember(1, [&](int i) {
        double p[3] = {0.0, 0.0, 0.0};
        inPoints_->getDoubles(i, p);
        const float x = static_cast<float>(p[0] - origin.x);
        if (best == 0 || x < bestX) {
            best = i;
            bestX = x;
        }
        return true;
    });
    return best;
}

void Complex0D_NormalOrienter::flipAll() {
    const BitVector* working = workingSelection_.get();
    if (!working) return;
    working->forEachMember(1, [&](int i) {
        double n[3];
        inNormals_->getDoubles(i, n);
        const double flipped[3] = {-n[0], -n[1], -n[2]};
        outNormals_->setDoubles(i, flipped);
        return true;
    });
}
