/*
 * Smooths selected points by projecting them onto surfaces fitted to their neighbourhoods, through
 * an accelerated service or on worker threads. init binds the arrays, chooses the path and divides
 * the selection among the workers; run moves the points and then limits the moves and gathers
 * their statistics. The workers share the target, the unfitted marks and the curvature weights,
 * and write to these in batches under one lock. The queries afterwards compare target_ with
 * source_, so they describe the latest state of both arrays. init has to succeed before run does
 * anything.
 */
#include "modifiers/complex0d_smoother.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/idata_store.h"
#include "host_api/igfx_tools.h"
#include "host_api/inax_multi_core_point_smoother.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"
#include "runtime/lum_progress_split.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"

namespace {

// Progress is reported every this many point indices.
constexpr int kProgressStride = 1000;
// A worker hands its writes over under the lock this many points at a time.
constexpr std::size_t kFlushPoints = 512;
// The neighbour counts of the radii of scales 0..3.
constexpr int kRadiusCounts[4] = {30, 60, 120, 240};
// selectNeighbours grows its radius while it is below this (integer units).
constexpr int kGrowthBound = 1024;

// A missing array reads as the origin, so callers need no null check of their own.
NaxVector positionOf(const RealPArray* array, int i) {
    double p[3] = {0.0, 0.0, 0.0};
    if (array) array->getDoubles(i, p);
    return {p[0], p[1], p[2]};
}

// The curvature weight of the crease-preserving quadric: 1 where the
// normals of the neighbourhood agree, falling to 0 as they turn.
float curvatureWeight(const double* values) {
    // The ratio drives a steep ramp with two slopes that meet at t = 0.9, where both give 0.1. A
    // ratio of 0.001 gives t = 0.92 and a weight of 0.28; up to 0.0002 the weight is 1, and from
    // 0.0102 on it is 0.
    const float r = static_cast<float>(values[1]) / static_cast<float>(values[2]);
    float t = 1.02f - 100.0f * r;
    // Zero over zero gives NaN, which clamp would pass on; such a neighbourhood counts as flat and
    // gets full weight.
    if (std::isnan(t)) t = 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    return t > 0.9f ? 1.0f - 9.0f * (1.0f - t) : t / 9.0f;
}

}  // namespace

// ---- workers ------------------------------------------------------------------------------

class SmootherWorker : public NaxThreadPoolWorker {
public:
    SmootherWorker(Complex0D_Smoother* smoother, Complex0D_Smoother::Kernel kernel)
        : smoother_(smoother), kernel_(kernel) {}
    // The worker passes itself along, because work needs its index to find its part of the
    // selection and its progress channel.
    void run() override { smoother_->work(kernel_, this); }

private:
    // Not owned. The pools are local to the methods that run them, so the smoother outlives its
    // workers.
    Complex0D_Smoother* smoother_;
    Complex0D_Smoother::Kernel kernel_;
};

// The four classes below differ just in the kernel they hand to work.
class Complex0D_Smoother::RunLinear : public SmootherWorker {
public:
    explicit RunLinear(Complex0D_Smoother* s) : SmootherWorker(s, Kernel::Linear) {}
};
class Complex0D_Smoother::RunNormalQuadric : public SmootherWorker {
public:
    explicit RunNormalQuadric(Complex0D_Smoother* s) : SmootherWorker(s, Kernel::NormalQuadric) {}
};
class Complex0D_Smoother::RunCurvature : public SmootherWorker {
public:
    explicit RunCurvature(Complex0D_Smoother* s) : SmootherWorker(s, Kernel::Curvature) {}
};
class Complex0D_Smoother::RunQuadratic : public SmootherWorker {
public:
    explicit RunQuadratic(Complex0D_Smoother* s) : SmootherWorker(s, Kernel::Quadratic) {}
};

// ---- binding ------------------------------------------------------------------------------

Complex0D_Smoother::Complex0D_Smoother() : section_(std::make_unique<std::mutex>()) {
    // Naming a debug file also makes init use a single worker, so that one thread alone writes it.
    if (const char* name = std::getenv("DEBUG_NR")) debugFileName_ = name;
}

Complex0D_Smoother::~Complex0D_Smoother() = default;

bool Complex0D_Smoother::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_Smoother*>(this),
                              IComplex0D_Smoother::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

// The octree comes first, since the radii are set for it from neighbour counts.
void Complex0D_Smoother::buildSearch() {
    buildOctree();
    setRadiiFromCounts(kRadiusCounts[0], kRadiusCounts[1], kRadiusCounts[2], kRadiusCounts[3]);
}

// Chooses between the accelerated service and the worker threads. The service is kept only if the
// setting is positive, a usable device exists and initialize succeeds. The octree is not built
// while a service is held; runCpu and selectNeighbours build it when they need it.
void Complex0D_Smoother::choosePath() {
    gpuService_.release();
    IPtr<IDataStore> settings = newHostObject<IDataStore>();
    bool found = false;
    const char* key = "Graphics/Enable CUDA";
    const bool enabled = settings && settings->hasKey(key) && settings->getInt(key, &found) > 0;
    if (enabled) {
        IPtr<IGfxTools> tools = newHostObject<IGfxTools>();
        if (tools && tools->hasUsableDevice()) {
            IPtr<INaxMultiCorePointSmoother> service = newHostObject<INaxMultiCorePointSmoother>();
            if (service && service->initialize()) gpuService_ = service;
        }
    }
    // The worker threads are the normal case here: nothing is written for
    // them (no marker file).
    if (!gpuService_) buildSearch();
}

bool Complex0D_Smoother::init(INaxUnknown* pointSet, RealPArray* source, RealPArray* target,
                              RealPArray* referenceNormals, BitVector* restriction) {
    // One binding per object: once bound_ is set, further calls are refused.
    if (bound_ || !bindInputObject(pointSet)) return false;
    bound_ = true;
    source_ = source;
    target_ = target;
    referenceNormals_ = referenceNormals;
    choosePath();
    // Has to happen before the partition below, which records where each worker's part of the
    // selection starts.
    if (restriction && workingSelection_) *workingSelection_ &= *restriction;
    // The cap keeps the thread count within kMaxWorkers; the debug file brings it down to one.
    threadCount_ = std::min(lumThreadCount(), debugFileName_.empty() ? kMaxWorkers : 1);
    if (workingSelection_) workingSelection_->partition(threadCount_, runFirst_, runOrdinal_);
    return true;
}

// Kinds 1 to 4 name the scales 0 to 3, so kind 3 takes radius(2), the one set from 120 neighbours.
// Kind 0 means radius 0, and an unknown kind falls back to scale 2.
int Complex0D_Smoother::radiusOfKind(int kind) const {
    switch (kind) {
        case 0:
            return 0;
        case 1:
        case 2:
        case 3:
        case 4:
            return radius(kind - 1);
        default:
            return radius(2);
    }
}

// ---- run ----------------------------------------------------------------------------------

bool Complex0D_Smoother::run(int type, int kind, double maxDistance, bool checkCancel,
                             int serviceArg1, int serviceArg2, int serviceArg3) {
    if (!bound_ || !workingSelection_) return false;
    // Set before the kernels start, because work reads it to decide whether curvature weights
    // apply.
    smoothType_ = type;
    bool done = false;
    if (gpuService_) done = runGpu(type, kind, serviceArg1, serviceArg2, serviceArg3);
    // The worker threads take over when there is no service or the service gives up. If they fail
    // or are cancelled, the moves written so far stay in target_ without being limited.
    if (!done && !runCpu(type, kind, checkCancel)) return false;
    clampMoves(maxDistance);
    return true;
}

// Runs the stages that a type needs. Type 0 is a single plane fit, type 2 computes normals and
// then fits quadrics, and type 1 puts curvature weights between these two. Other types also fit
// planes, but through the method workers.
bool Complex0D_Smoother::runCpu(int type, int kind, bool checkCancel) {
    if (!octree_) buildSearch();
    if (!octree_) return false;
    smoothRadius_ = radiusOfKind(kind);
    const int n = inPoints_ ? inPoints_->size() : 0;
    unfitted_.resize(n);
    if (type == 1 || type == 2) {
        RealPArray* normals = octree_->normals();
        if (!normals) return false;
        // The array gets its full size before the threads start: workers store their normals
        // without a lock, which would not work if a write could still make the array grow.
        if (normals->capacity() < n + 1) normals->reserve(n);
        if (normals->size() < n) normals->padTo(n);
        LumProgressSplit split(type == 1 ? 3 : 2);
        // Must come first, since the curvature and quadric stages read the normals it stores in
        // the octree.
        bool ok = runKernel(Kernel::NormalQuadric, checkCancel);
        if (ok && type == 1) {
            split.step();
            // Indexed by point number from 1, hence the extra entry.
            curvatureWeights_ = std::make_unique<NaxMM::Array<float>>(n + 1);
            curvatureWeights_->setSize(n + 1, -1, true);
            ok = runKernel(Kernel::Curvature, checkCancel);
        }
        if (ok) {
            split.step();
            ok = runKernel(Kernel::Quadratic, checkCancel);
        }
        split.finish();
        // Dropped after a cancel too, so lock, unlock and later runs find no stale weights.
        curvatureWeights_.reset();
        return ok;
    }
    if (type == 0) return runKernel(Kernel::Linear, checkCancel);
    return runOnMethodWorkers(checkCancel);
}

// Runs one kernel over the whole selection and returns when the pool has finished. There are as
// many workers as parts made by init, and worker k handles part k. False means that the pool was
// aborted.
bool Complex0D_Smoother::runKernel(Kernel kernel, bool checkCancel) {
    NaxThreadPool pool(threadCount_, false);
    pool.setProgress(*this);
    pool.setCheckCancel(checkCancel);
    for (int k = 0; k < threadCount_; ++k) {
        NaxThreadPoolWorker* worker = nullptr;
        switch (kernel) {
            case Kernel::Linear:
                worker = new RunLinear(this);
                break;
            case Kernel::NormalQuadric:
                worker = new RunNormalQuadric(this);
                break;
            case Kernel::Curvature:
                worker = new RunCurvature(this);
                break;
            case Kernel::Quadratic:
                worker = new RunQuadratic(this);
                break;
        }
        pool.setWorker(k, worker);
    }
    pool.run(lumThreadCount());
    return !pool.isAborted();
}

void Complex0D_Smoother::runLinearMethod(NaxThreadPoolWorker* worker) {
    work(Kernel::Linear, worker);
}

// Does the same plane fits as the Linear kernel, but reports progress over a range of 0 to 100
// instead of through the smoother's own progress part.
bool Complex0D_Smoother::runOnMethodWorkers(bool checkCancel) {
    NaxThreadPool pool(threadCount_, false);
    pool.setProgressRange(0, 100);
    pool.setCheckCancel(checkCancel);
    for (int k = 0; k < threadCount_; ++k)
        pool.setWorker(k, new NaxThreadMethodWorker<Complex0D_Smoother>(
                              this, &Complex0D_Smoother::runLinearMethod));
    pool.run(lumThreadCount());
    return !pool.isAborted();
}

// The loop that the workers run. It centres the list on a point, applies the kernel and collects
// the outcome until the next flush. Inputs are read without a lock, so a kernel may not change
// what another worker is reading in the same stage.
void Complex0D_Smoother::work(Kernel kernel, NaxThreadPoolWorker* worker) {
    const int k = worker->index();
    const int first = runFirst_[k];
    // A negative start marks a part without points, as happens with fewer points than workers.
    if (first < 0) return;
    const int next = runFirst_[k + 1];
    // A part ends where the next begins, or after the last selected point if none follows. With
    // starts 2, 9, -1 and 12 as the last selected point, worker 0 covers 2 to 8 and worker 1 has
    // end 13.
    const int end = next < 0 ? workingSelection_->prevSet(INT_MAX) + 1 : next;
    const int span = std::max(end - first, 1);

    // List and fitter hold the state of the current point, so workers cannot share them.
    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(smoothRadius_));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    if (!list || !fitter) return;
    // From here on the fitter works on whatever the list was last centred on.
    fitter->bind(list.get());
    RealPArray* octreeNormals = octree_->normals();
    // Types other than 1 pass a null pointer, which leaves the quadric fit without weights.
    const NaxMM::Array<float>* weights = smoothType_ == 1 ? curvatureWeights_.get() : nullptr;

    std::FILE* debug = nullptr;
    if (kernel == Kernel::Curvature && !debugFileName_.empty())
        debug = std::fopen(debugFileName_.c_str(), "w");

    // Writes held back until the next flush under the lock.
    struct Move {
        int point;
        double p[3];
    };
    std::vector<Move> moves;
    std::vector<int> missed;
    std::vector<std::pair<int, float>> weighed;
    // The one place in the loop where the shared results are written. Collecting first keeps the
    // lock short and rarely taken; clearing the buffers at the end prevents a second write of the
    // same entries.
    auto flush = [&] {
        std::lock_guard<std::mutex> hold(*section_);
        for (const Move& m : moves)
            target_->setDoubles(m.point, m.p);
        for (int i : missed)
            unfitted_.set(i);
        // The weights exist during a type 1 run only.
        if (curvatureWeights_)
            for (const auto& [i, w] : weighed)
                curvatureWeights_->set(i, w);
        moves.clear();
        missed.clear();
        weighed.clear();
    };

    const double threshold = kernel == Kernel::Quadratic ? 0.7 : 0.0;
    for (int i = first; i >= 0 && i < end; i = workingSelection_->nextSet(i)) {
        list->centre(i);
        // Normals are estimated from the full neighbourhood. The other kernels first narrow it by
        // the reference normals, if there are any, and then prepare the fit, in that order.
        if (kernel != Kernel::NormalQuadric) {
            if (referenceNormals_) list->restrictByNormals(referenceNormals_, threshold);
            list->prepareFit(i);
        }
        switch (kernel) {
            case Kernel::Linear: {
                Plane plane;
                // A plane needs at least five list entries here. A point without a fit is noted as
                // unfitted and its target entry is left as it was.
                if (list->count() > 4 && fitter->fitPlane(plane, 0)) {
                    // Projects the input position, not an already smoothed one, so the result does
                    // not depend on the order of the points.
                    const NaxVector q = plane.project(positionOf(inPoints_, i));
                    moves.push_back({i, {q.x, q.y, q.z}});
                } else {
                    missed.push_back(i);
                }
                break;
            }
            case Kernel::NormalQuadric: {
                NaxVector n;
                fitter->normal(n);
                if (referenceNormals_) {
                    const NaxVector r = positionOf(referenceNormals_, i);
                    // A fitted normal has no preferred side; it is flipped to agree with the
                    // reference, so (0,0,-1) against a reference of (0,0,1) becomes (0,0,1).
                    if (dotProduct(n, r) < 0.0) n = n.negated();
                }
                const double v[3] = {n.x, n.y, n.z};
                // Needs no lock because a point belongs to one worker and runCpu has already sized
                // the array.
                octreeNormals->setDoubles(i, v);  // this worker's own entry
                break;
            }
            case Kernel::Curvature: {
                double values[3];
                fitter->curvatureValues(octreeNormals, values);
                const float w = curvatureWeight(values);
                weighed.emplace_back(i, w);
                if (debug) {
                    const NaxVector p = positionOf(inPoints_, i);
                    float c[3] = {w, w, w};
                    // Writes a coloured point per line: red for weight 0, green for weight 1, grey
                    // in between.
                    if (w == 0.0f) c[0] = 1.0f, c[1] = c[2] = 0.0f;
                    if (w == 1.0f) c[0] = c[2] = 0.0f, c[1] = 1.0f;
                    std::fprintf(debug, "%g %g %g %g %g %g\n", p.x, p.y, p.z, c[0], c[1], c[2]);
                }
                break;
            }
            case Kernel::Quadratic: {
                Plane plane;
                if (list->count() > 4 && fitter->prepareQuadric() &&
                    fitter->fitQuadric(plane, i, octreeNormals, weights)) {
                    const NaxVector p = positionOf(inPoints_, i);
                    const NaxVector n = plane.normal();
                    // Projects p along the plane's unit normal. For n = (0,0,1), d = 2 and p =
                    // (1,1,5) the height above the plane is 3, so q is (1,1,2).
                    const NaxVector q = p - n * (dotProduct(n, p) - plane.d);
                    moves.push_back({i, {q.x, q.y, q.z}});
                } else {
                    missed.push_back(i);
                }
                break;
            }
        }
        // A point adds at most one entry to the three buffers together, so this limits both memory
        // and the length of a flush. The normal kernel adds none.
        if (moves.size() + missed.size() + weighed.size() >= kFlushPoints) flush();
        // Tested on the point number, so a thin selection that misses multiples of 1000 reports,
        // and notices a cancel, less often.
        if (i % kProgressStride == 0 &&
            !worker->reportProgress(static_cast<double>(i - first) / span))
            break;
    }
    // Hands over the remainder, also after a cancel has left the loop.
    flush();
    if (debug) std::fclose(debug);
}

// Limits the distance between source and target to maxDistance and rebuilds the statistics from
// the limited moves. It covers the whole selection, including points that found no fit.
void Complex0D_Smoother::clampMoves(double maxDistance) {
    statistics_.reset();
    for (int i = workingSelection_->nextSet(0); i >= 0; i = workingSelection_->nextSet(i)) {
        const NaxVector s = positionOf(source_, i);
        const NaxVector d = positionOf(target_, i) - s;
        const double w = d.length();
        // Tested first because a comparison with NaN is false, which would let the value through
        // to the statistics. The point goes back to its source position and counts as unmoved.
        if (std::isnan(w)) {
            const double p[3] = {s.x, s.y, s.z};
            target_->setDoubles(i, p);
            statistics_.add(0.0);
        } else if (w > maxDistance) {
            // Keeps the direction and shortens the length: with a limit of 2, a move of (0,0,5) is
            // scaled by 0.4 to (0,0,2).
            const NaxVector q = s + d * (maxDistance / w);
            const double p[3] = {q.x, q.y, q.z};
            target_->setDoubles(i, p);
            statistics_.add(maxDistance);
        } else {
            statistics_.add(w);
        }
    }
}

// ---- queries ------------------------------------------------------------------------------

void Complex0D_Smoother::selectMoved(BitVector* out, double threshold, bool addUnfitted) {
    if (!bound_ || !out || !workingSelection_) return;
    for (int i = workingSelection_->nextSet(0); i >= 0; i = workingSelection_->nextSet(i)) {
        const double w = (positionOf(target_, i) - positionOf(source_, i)).length();
        // Written as a negation so that a move equal to the threshold, or one that is NaN, is
        // selected too.
        if (!(w < threshold)) out->set(i);
    }
    // Both steps add to out; bits the caller had set before remain.
    if (addUnfitted) *out |= unfitted_;
}

void Complex0D_Smoother::selectNeighboursAt(IPtNbhd* list, int point, int radius) {
    // Converts the integer radius to the unit of the points: with a unit scale of 0.5, a radius of
    // 256 becomes 256 / 512 = 0.5.
    list->setRadius(radius / (1024.0 * octree_->unitScale()));
    // The list has to be centred again after a change of radius, and the restriction and
    // preparation then apply to the new members.
    list->centre(point);
    if (referenceNormals_) list->restrictByNormals(referenceNormals_, -0.5);
    list->prepareFit(point);
}

// Adds about minCount near neighbours of a point to out. It starts at the largest of the four
// radii and widens the search until enough points are found or the bound is reached, so it may
// deliver fewer.
void Complex0D_Smoother::selectNeighbours(int point, BitVector* out, int minCount) {
    if (!bound_ || !out) return;
    if (!octree_) buildSearch();
    if (!octree_) return;
    int r = radius(3);
    IPtr<IPtNbhd> list(octree_->newPointNeighbourhood(r));
    if (!list) return;
    selectNeighboursAt(list.get(), point, r);
    while (list->count() < minCount && r < kGrowthBound) {
        // Grows by half, so 100 becomes 150 and then 225. The r + 1 is needed for 0 and 1, where
        // integer division would leave the radius unchanged and the loop would not end. The last
        // step may pass the bound: 1000 goes to 1500.
        r = std::max(r + 1, (3 * r) / 2);
        selectNeighboursAt(list.get(), point, r);
    }
    // The last widening can bring in far more than wanted, so the list is cut back to the nearest
    // ones before it is copied.
    list->keepNearest(minCount, DBL_MAX, nullptr);
    for (int j = 1; j <= list->count(); ++j)
        out->set(list->member(j));
}

void Complex0D_Smoother::getDistanceInfo(INaxUnknown* target) {
    QueryCast<DistanceInfo> info(target);
    // Copies the figures of the last clampMoves; an object that does not answer as DistanceInfo is
    // left alone.
    if (info) info->copyFrom(&statistics_);
}

bool Complex0D_Smoother::deviation(int point, double* out) {
    // For a point outside the selection the answer is false and *out is not written.
    if (!bound_ || !out || !workingSelection_ || !workingSelection_->isSet(point)) return false;
    const NaxVector d = positionOf(source_, point) - positionOf(target_, point);
    double value = d.length();
    // The sign tells the side: positive when the point moved along its reference normal, negative
    // when against it. From the origin to (0,0,0.2) with normal (0,0,1), d is (0,0,-0.2), the
    // product is negative and the value stays +0.2. Without normals the value is the plain
    // distance.
    if (referenceNormals_ && dotProduct(positionOf(referenceNormals_, point), d) > 0.0)
        value = -value;
    *out = value;
    return true;
}

bool Complex0D_Smoother::visitDeviations(IDistributionInfo* sink) {
    if (!bound_ || !sink || !workingSelection_) return false;
    for (int i = workingSelection_->nextSet(0); i >= 0; i = workingSelection_->nextSet(i)) {
        double value = 0.0;
        // Cannot fail here, since the loop visits selected points of a bound smoother.
        deviation(i, &value);
        sink->add(value);
    }
    return true;
}

BitVector* Complex0D_Smoother::points() {
    // Hands out the selection itself, not a copy. The workers' parts were fixed in init, so a
    // change made through this pointer does not divide them anew.
    return bound_ ? workingSelection_.get() : nullptr;
}

bool Complex0D_Smoother::releaseSearch() {
    // Frees memory without ending the binding: runCpu and selectNeighbours build the octree again
    // if it is gone.
    octree_.release();
    locator_.release();
    return true;
}

// ---- paging -------------------------------------------------------------------------------

void Complex0D_Smoother::lock() {
    // The base is locked first here and unlocked last in unlock, so the two calls nest.
    Complex0D_Modifier::lock();
    if (source_) source_->pageIn();
    if (target_) target_->pageIn();
    unfitted_.load();
    if (curvatureWeights_) curvatureWeights_->load();
}

int Complex0D_Smoother::unlock() {
    if (target_) target_->pageOut();
    if (curvatureWeights_) curvatureWeights_->release();
    return Complex0D_Modifier::unlock();
}

bool Complex0D_Smoother::isLocked() const {
    // Arrays that are not set count as present, otherwise a smoother without weights could not be
    // reported as locked.
    return Complex0D_Modifier::isLocked() && (!source_ || source_->isResident()) &&
           (!target_ || target_->isResident()) &&
           (!curvatureWeights_ || curvatureWeights_->isLoaded());
}

// ---- accelerated service ----------------------------------------------------------------

Complex0D_Smoother::Bands Complex0D_Smoother::partitionRange(NaxMM::Array<int>& sorted,
                                                             const NaxMM::Array<float>& keys,
                                                             int first, int last, float s,
                                                             double margin) {
    // Sorts positions first to last into four bands around s and writes them back in band order;
    // b0, b1 and b2 are the starts of bands 1, 2 and 3. With s = 10 and a margin of 1, the keys 8,
    // 9.5, 10, 10.5 and 11 fall into bands 0, 1, 1, 2 and 3.
    std::vector<int> bands[4];
    const double low = s - margin;
    const double high = s + margin;
    for (int p = first; p <= last; ++p) {
        const int point = sorted.get(p);
        const double k = keys.get(point);
        const int band = k <= low ? 0 : (k <= s ? 1 : (k < high ? 2 : 3));
        bands[band].push_back(point);
    }
    Bands result;
    int at = first;
    for (int b = 0; b < 4; ++b) {
        if (b == 1) result.b0 = at;
        if (b == 2) result.b1 = at;
        if (b == 3) result.b2 = at;
        // Within a band the order is reversed, so callers may rely on the bands but not on the
        // order inside them.
        for (auto it = bands[b].rbegin(); it != bands[b].rend(); ++it)
            sorted.set(at++, *it);
    }
    return result;
}

// Divides the sorted points into batches small enough for the service. A wide range is cut at the
// middle of its key interval into two halves that overlap by the margin, so points near the cut
// keep neighbours from the other side. A batch carries its full range and a core range. False
// means that the points could not be divided.
bool Complex0D_Smoother::splitBatches(NaxMM::Array<int>& sorted, const NaxMM::Array<float>& keys,
                                      int n, float lo, float hi, int cap, double margin,
                                      std::vector<SmoothBatch>& batches) {
    struct Item {
        int first, last, coreFirst, coreLast;
        float lo, hi;
    };
    std::vector<Item> stack;
    stack.reserve(21);
    // Positions are inclusive at both ends, and the first item covers the whole selection.
    stack.push_back({0, n - 1, 0, n - 1, lo, hi});
    while (!stack.empty()) {
        const Item item = stack.back();
        stack.pop_back();
        if (item.last - item.first <= cap) {
            batches.push_back({item.first, item.last, item.coreFirst, item.coreLast});
            continue;
        }
        const float s = (item.lo + item.hi) * 0.5f;
        const Bands b = partitionRange(sorted, keys, item.first, item.last, s, margin);
        // The left child reaches one position into the far-right band, but
        // never past its parent's range (nor the spare entry n).
        const Item left{item.first, std::min(b.b2, item.last), item.coreFirst, b.b1, item.lo, s};
        // The left core ends at b1 and this one starts at b1 + 1, so the two halves have no core
        // position in common.
        const Item right{b.b0, item.last, b.b1 + 1, item.coreLast, s, item.hi};
        // A child as wide as its parent would be split forever.
        const int width = item.last - item.first;
        // Occurs when the keys crowd together. If they are all equal and the margin is 0, every
        // point lands in band 0 and the left child is as wide as its parent.
        if (left.last - left.first >= width || right.last - right.first >= width) return false;
        stack.push_back(left);
        stack.push_back(right);
    }
    return true;
}

// The x axis wins only when it is strictly the longest. Extents (3,3,1) therefore give y, and
// three equal ones give z.
int Complex0D_Smoother::sortAxis(const double* extent) {
    if (extent[0] > extent[1] && extent[0] > extent[2]) return 0;
    return extent[2] < extent[1] ? 1 : 2;
}

double Complex0D_Smoother::batchMargin(double extent, int kind) {
    // Half a percent of the extent for each step of kind + 1, limited to a tenth. An extent of 200
    // with kind 3 gives 4; the limit of 20 is reached at kind 19.
    return std::min(0.005 * extent * (kind + 1), 0.1 * extent);
}

// Gives a small batch more surroundings by adding m / 2 positions at both ends, held within
// 0..n-1, while the core stays as it was. With m = 100 and n = 1000, the range 20 to 60 becomes 0
// to 110.
Complex0D_Smoother::SmoothBatch Complex0D_Smoother::widened(SmoothBatch batch, int m, int n) {
    if (batch.last - batch.first < m) {
        batch.last = std::min(batch.last + m / 2, n - 1);
        batch.first = std::max(batch.first - m / 2, 0);
    }
    return batch;
}

bool Complex0D_Smoother::runGpu(int type, int kind, int serviceArg1, int serviceArg2,
                                int serviceArg3) {
    INaxMultiCorePointSmoother* service = gpuService_.get();
    if (!service || !workingSelection_) return false;
    const int cap = service->capacity();
    const int m = std::min(cap / 4, 50000);
    const int n = workingSelection_->getNumSet();
    // A selection that fits the service's capacity goes over in one piece, without sorting.
    if (n <= cap) {
        service->setData(source_, target_, 1, target_->size());
        service->setSelection(workingSelection_.get(), 1);
        service->setKind(kind);
        service->setType(type);
        service->setArg1(serviceArg1);
        service->setArg2(serviceArg2);
        service->setArg3(serviceArg3);
        return service->run();
    }

    NaxMM::Array<int> sorted(n + 1);
    NaxMM::Array<float> keys(n + 1);
    sorted.setSize(n + 1, -1, true);
    keys.setSize(n + 1, -1, true);
    double boxMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    double boxMax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    int position = 0;
    for (int i = workingSelection_->nextSet(0); i >= 0; i = workingSelection_->nextSet(i)) {
        sorted.set(position++, i);
        double p[3] = {0.0, 0.0, 0.0};
        source_->getDoubles(i, p);
        for (int a = 0; a < 3; ++a) {
            boxMin[a] = std::min(boxMin[a], p[a]);
            boxMax[a] = std::max(boxMax[a], p[a]);
        }
    }
    double extent[3] = {0.0, 0.0, 0.0};
    // The box stays inverted if no coordinate entered it; the extents then remain 0 instead of
    // turning hugely negative.
    if (!(boxMax[0] < boxMin[0]))
        for (int a = 0; a < 3; ++a)
            extent[a] = boxMax[a] - boxMin[a];
    const int axis = sortAxis(extent);
    const double margin = batchMargin(extent[axis], kind);
    for (int p = 0; p < n; ++p) {
        const int point = sorted.get(p);
        double q[3] = {0.0, 0.0, 0.0};
        source_->getDoubles(point, q);
        // Keys are stored by point number while sorted is stored by position. Point numbers can
        // exceed n, hence the growing setter.
        keys.setGrow(point, static_cast<float>(q[axis]));
    }
    std::vector<SmoothBatch> batches;
    batches.reserve(5);
    // All batches are planned before the first one runs, so an impossible split reaches the
    // fallback in run with target_ untouched.
    if (!splitBatches(sorted, keys, n, static_cast<float>(boxMin[axis]),
                      static_cast<float>(boxMax[axis]), cap, margin, batches))
        return false;
    for (const SmoothBatch& each : batches) {
        const SmoothBatch batch = widened(each, m, n);
        service->setBatch(source_, batch.first, batch.last, target_, batch.coreFirst,
                          batch.coreLast, &sorted);
        service->setKind(kind);
        service->setType(type);
        service->setArg1(serviceArg1);
        service->setArg2(serviceArg2);
        // One failing batch ends the attempt. run then smooths the whole selection again on the
        // worker threads, including the batches already done.
        if (!service->run()) return false;
    }
    return true;
}
