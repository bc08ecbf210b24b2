/*
 * Thins a point set by sweeping it along one axis: a point is kept unless it lies within the
 * radius of a sample kept before it. Kept samples wait in queues, one per slab along a second
 * axis, so that a point is compared with nearby slabs only. initialize binds the input, picks the
 * axes and has the points sorted; run depends on that state and sweeps in one thread or in two
 * pooled phases. In the pooled case phase 1 sweeps chunks independently, and phase 2 re-checks the
 * start of a chunk against the end of the one before.
 */
#include "modifiers/sweep_sampler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "frame/query_context.h"
#include "geometry/box3.h"
#include "modifiers/sweep_input_common.h"
#include "modifiers/sweep_sampler_point_set_output.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"

namespace {

// Room each slab queue starts with.
constexpr int kQueueRoom = 10;

double axisOf(const NaxVector& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

}  // namespace

void SweepSampler::Thread::run() {
    sampler_->sweepChunks(this, phase_);
}

SweepSampler::SweepSampler() {
    chunks_.reserve(21);
    // Entry 0 is a placeholder: chunks are claimed by numbers from 1, and their count is taken as
    // the size less one.
    chunks_.resize(1);
}

SweepSampler::~SweepSampler() = default;

bool SweepSampler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<ISweepSampler*>(this),
                              ISweepSampler::kInterfaceName) ||
           INaxProgressObject::queryInterface(name, context, static_cast<INaxProgressObject*>(this),
                                              flag);
}

// Switching on works after initialize too, since threads_ drops to 1 at once. Switching off raises
// the count again only if initialize is still to come.
bool SweepSampler::setSingleThreaded(bool on) {
    singleThreaded_ = on;
    if (on) threads_ = 1;
    return true;
}

bool SweepSampler::getAxes(int* sweepAxis, int* slabAxis) {
    if (sweepAxis) *sweepAxis = sweepAxis_;
    if (slabAxis) *slabAxis = slabAxis_;
    return true;
}

// Call before initialize, which derives the slab range and the visit order from the axes and, with
// axesSet_ on, leaves them as given.
bool SweepSampler::setAxes(int sweepAxis, int slabAxis) {
    sweepAxis_ = std::clamp(sweepAxis, 0, 2);
    slabAxis_ = std::clamp(slabAxis, 0, 2);
    axesSet_ = true;
    return true;
}

// Answers false without an input or when one is already bound, so a sampler keeps its first input.
// A null output is allowed.
bool SweepSampler::initialize(ISweepSampler_Input* input, ISweepSampler_Output* output) {
    if (!input || input_) return false;
    input_ = input;
    output_ = output;
    Box3 box;
    input_->bounds(box);
    const double ex = box.max.x - box.min.x;
    const double ey = box.max.y - box.min.y;
    const double ez = box.max.z - box.min.z;
    // With distinct extents the sweep runs along the longest axis and the slabs divide the middle
    // one: extents 10, 4, 1 give sweep axis 0 and slab axis 1. A long sweep lets old samples leave
    // the queues early.
    if (!axesSet_) {
        sweepAxis_ = (ex > ey && ex > ez) ? 0 : (ez < ey ? 1 : 2);
        if ((ez >= ey) == (ex >= ez))
            slabAxis_ = 2;
        else if (ey < ex)
            slabAxis_ = ez < ey ? 1 : 0;
        else
            slabAxis_ = ez >= ey ? 1 : 0;
    }
    slabMin_ = axisOf(box.min, slabAxis_);
    slabMax_ = axisOf(box.max, slabAxis_);
    slabExtent_ = slabMax_ - slabMin_;
    sweepMin_ = axisOf(box.min, sweepAxis_);
    sweepMax_ = axisOf(box.max, sweepAxis_);
    count_ = input_->count();
    // The slab count grows with the square root of the point count: 10000 points give 30 slabs,
    // and a handful still gives one.
    slabCount_ = std::max(1, static_cast<int>(0.3 * std::sqrt(static_cast<double>(count_))));
    threads_ = singleThreaded_ ? 1 : std::clamp(lumThreadCount(), 1, kMaxThreads);
    // Sorting has to come before the look at sortedPositions, which it fills. The two pointers
    // taken below refer to the input's own vectors; they stay null when the coordinates are not
    // exact floats, and walk then goes through next.
    input_->setSweepAxis(sweepAxis_);
    if (auto* common = dynamic_cast<SweepInputCommon*>(input_.get());
        common && !common->sortedPositions().empty()) {
        order_ = &common->visitOrder();
        sorted_ = &common->sortedPositions();
    }

    if (output_) {
        void* found = nullptr;
        output_->queryInterface(SweepSampler_Output_Complex0D::kClassName, &found, false);
        auto* masking = static_cast<SweepSampler_Output_Complex0D*>(found);
        if (masking && masking->mask()) {
            mask_ = masking->mask();
            maskCopy_ = *mask_;
        }
    }
    sets_.clear();
    sets_.resize(static_cast<size_t>(threads_));
    // One queue more than there are slabs, because slabOf counts from 1 and queue 0 stays empty.
    for (QueueSet& set : sets_)
        set.queues.assign(static_cast<size_t>(slabCount_) + 1, Queue(kQueueRoom));
    return true;
}

// Gives a slab from 1 to slabCount_; values outside the box fall into the edge slabs. With minimum
// 0, width 2 and 5 slabs, 3 gives slab 2 and 11 gives slab 5. Needs slabWidth_, which run sets.
int SweepSampler::slabOf(double v) const {
    const double q = (v - slabMin_) / slabWidth_;
    // Beyond the int range (and NaN) the clamp decides.
    if (!(q < static_cast<double>(slabCount_))) return q >= 0.0 ? slabCount_ : 1;
    if (q < 0.0) return 1;
    return std::clamp(static_cast<int>(q) + 1, 1, slabCount_);
}

SweepSample SweepSampler::sampleOf(int i) {
    double p[3] = {0.0, 0.0, 0.0};
    input_->point(p, i);
    SweepSample q;
    q.x = p[0];
    q.y = p[1];
    q.z = p[2];
    q.radius = static_cast<float>(input_->radius(i));
    q.index = i;
    return q;
}

void SweepSampler::resetQueues(std::vector<Queue>& queues) {
    for (Queue& queue : queues)
        queue.reset();
}

// Tests q against the samples in reach and queues it if none covers it. Points must come in
// ascending sweep order, and queues must hold kept samples only. The representative is the first
// hit in slab order, oldest first, which need not be the nearest.
bool SweepSampler::accept(const SweepSample& q, int* representative, std::vector<Queue>& queues,
                          double factor) {
    const double r = maxRadius_;
    const double a = q.coordinate(slabAxis_);
    const double s = q.coordinate(sweepAxis_);
    const double qp[3] = {q.x, q.y, q.z};
    // No sample's radius exceeds maxRadius_, so the slabs from a - r to a + r hold every sample
    // that could cover q.
    const int last = slabOf(a + r);
    for (int slab = slabOf(a - r); slab <= last; ++slab) {
        Queue& queue = queues[static_cast<size_t>(slab)];
        // A front sample whose radius is less than its sweep distance to q can't reach q or any
        // later point, so it is dropped for good. The loop stops at the first front still in
        // reach; spent samples behind it cost time but don't change the result.
        while (!queue.empty()) {
            const SweepSample& f = queue.front();
            if (!(f.radius < std::fabs(s - f.coordinate(sweepAxis_)))) break;
            queue.pop();
        }
        // The kept sample's radius counts, not q's, and the test is strict: at factor 1 a point
        // exactly one radius away is accepted.
        const SweepSample* hit = queue.findFirst([&](const SweepSample& o) {
            const double op[3] = {o.x, o.y, o.z};
            return input_->distance(qp, op) < factor * o.radius;
        });
        if (hit) {
            if (representative) *representative = hit->index;
            return false;
        }
    }
    queues[static_cast<size_t>(slabOf(a))].push(q);
    return true;
}

bool SweepSampler::run() {
    if (!input_) return false;
    maxRadius_ = input_->maxRadius();
    // The lower bound keeps slabOf from dividing by zero when all points share one slab
    // coordinate.
    slabWidth_ = std::max(slabExtent_ / slabCount_, 1e-12);
    if (singleThreaded_ || threads_ == 1) return runSingle();
    return runThreaded();
}

// k is a place in the visit order, not a point number.
SweepSample SweepSampler::sampleAt(size_t k) {
    const float* p = sorted_->data() + 3 * k;
    SweepSample q;
    q.x = p[0];
    q.y = p[1];
    q.z = p[2];
    q.index = order_->order()[k];
    q.radius = static_cast<float>(input_->radius(q.index));
    return q;
}

// Calls f for the points from `from` up to but not including `to`, until f answers false. An end
// of 0 or -1 matches no point, so the walk then runs to the last one.
template <class F>
void SweepSampler::walk(int from, int to, F f) {
    if (sorted_) {
        // The sorted positions in order: no look-up per point.
        const std::vector<int>& order = order_->order();
        const int first = order_->position(from);
        if (first < 0) return;
        for (size_t k = static_cast<size_t>(first); k < order.size() && order[k] != to; ++k)
            if (!f(order[k], sampleAt(k))) return;
        return;
    }
    for (int i = from; i > 0 && i != to;) {
        if (!f(i, sampleOf(i))) return;
        if (!input_->next(&i)) return;
    }
}

bool SweepSampler::runSingle() {
    BitVector before;
    if (mask_) before = *mask_;
    std::vector<Queue>& queues = sets_.front().queues;
    const int step = std::max(1, count_ / 100);
    input_->reset();
    int first = 0;
    input_->next(&first);
    int handled = 0;
    bool ok = true;
    walk(first, 0, [&](int i, const SweepSample& q) {
        int representative = 0;
        const bool accepted = accept(q, &representative, queues, 1.0);
        if (output_) output_->decide(input_.get(), i, accepted, representative);
        if (++handled % step == 0 && !report(handled, count_)) ok = false;
        return ok;
    });
    if (ok) {
        if (output_) output_->finish();
        ok = reportFraction(0.995f);
    }
    resetQueues(queues);
    if (ok) ok = reportFraction(0.999f);
    // A cancelled run puts the mask back, so that no partial set of drops remains.
    if (!ok && mask_) *mask_ = before;
    return ok;
}

bool SweepSampler::buildChunks() {
    chunks_.clear();
    chunks_.resize(1);
    const double r = maxRadius_;
    const double d = sweepMax_ - sweepMin_;
    // Look-back and re-check add 2r to each length, which makes about two chunks per thread. With
    // extent 160, r = 1 and 4 threads the length is 18 and the period 20, so about 8 chunks; the
    // minimum of 3r limits the share of points swept twice.
    const double length = r * std::max(3.0, d / r / (2.0 * threads_) - 2.0);
    double t = sweepMin_ - r;
    SweepChunk chunk;
    // Starting at mark 1 leaves the first chunk's look-back at 0: nothing lies before it, and
    // phase 2 skips it.
    int mark = 1;  // 0 look-back, 1 start, 2 re-check end
    bool appended = false;
    input_->reset();
    int first = 0;
    input_->next(&first);
    // One pass over every point before the workers start: a cancel is
    // asked now and then (the bar stays where it is).
    constexpr int kCheckEvery = 1 << 16;
    int seen = 0;
    bool cancelled = false;
    walk(first, 0, [&](int i, const SweepSample& q) {
        if (++seen % kCheckEvery == 0 && !reportFraction(0.0f)) {
            cancelled = true;
            return false;
        }
        // Stays true only if the very last point closed a chunk; otherwise an open chunk remains
        // to be added after the walk.
        appended = false;
        if (!(q.coordinate(sweepAxis_) >= t)) return true;
        if (mark == 0) {
            chunk.lookBack = i;
            t += r;
            mark = 1;
        } else if (mark == 1) {
            chunk.start = i;
            t += r;
            mark = 2;
        } else {
            chunk.recheckEnd = i;
            chunks_.push_back(chunk);
            appended = true;
            chunk = SweepChunk{};
            t += length;
            mark = 0;
        }
        return true;
    });
    // A chunk left incomplete: its missing marks are -1.
    if (!appended) {
        // As an end, -1 lets a walk run to the last point; as a start, it makes phase 1 skip the
        // chunk and phase 2 stop there.
        if (mark == 0) chunk.lookBack = -1;
        if (mark <= 1) chunk.start = -1;
        chunk.recheckEnd = -1;
        chunks_.push_back(chunk);
    }
    return !cancelled;
}

bool SweepSampler::runThreaded() {
    // Phase 1 reads the mask as it was before any run (the drops of earlier
    // runs are not the input's business).
    BitVector before;
    if (mask_) {
        before = *mask_;
        *mask_ = maskCopy_;
    }
    cancelled_ = !buildChunks();
    for (int phase = 1; phase <= 2 && !cancelled_; ++phase) {
        // The end of the first pool run is the step between the phases:
        // every worker's phase-1 drops are complete before phase 2 reads
        // them, and the claim counter starts again.
        claim_ = 0;
        NaxThreadPool pool(threads_, false);
        pool.setProgress(*this);
        for (int k = 0; k < threads_; ++k)
            pool.setWorker(k, new Thread(this, phase));
        pool.run(threads_);
        if (pool.isAborted() || pool.endReportRefused()) cancelled_ = true;
    }
    if (cancelled_) {
        if (mask_) *mask_ = before;
        return false;
    }
    // Workers collect drops in their own bit vectors, so the shared mask is written only here,
    // after both pools have finished.
    if (mask_) {
        for (QueueSet& set : sets_) {
            if (set.dropped && set.dropped->getNumSet() > 0) *mask_ |= *set.dropped;
            if (set.recheckDropped && set.recheckDropped->getNumSet() > 0)
                *mask_ |= *set.recheckDropped;
        }
    }
    return true;
}

void SweepSampler::sweepChunks(NaxThreadPoolWorker* worker, int phase) {
    const int k = worker->index();
    QueueSet& own = sets_[static_cast<size_t>(k)];
    const int limit = input_->indexLimit() + 1;
    const int chunkCount = static_cast<int>(chunks_.size()) - 1;
    const int step = std::max(1, chunkCount / 20);
    auto claim = [&]() {
        std::lock_guard<std::mutex> lock(claimLock_);
        return ++claim_;
    };
    auto dirty = [](const std::vector<Queue>& queues) {
        return std::any_of(queues.begin(), queues.end(), [](const Queue& q) { return !q.empty(); });
    };
    auto droppedIn = [&](int thread, int i) {
        const BitVector* d = sets_[static_cast<size_t>(thread)].dropped.get();
        return d && d->isSet(i);
    };
    std::unique_ptr<BitVector>& mine = phase == 1 ? own.dropped : own.recheckDropped;
    if (mask_) {
        // Bits are addressed by point number, hence one more than the highest index.
        if (!mine) mine = std::make_unique<BitVector>(limit);
        mine->clearAll();
    }

    for (int o = claim(); o <= chunkCount && !cancelled_; o = claim()) {
        SweepChunk& chunk = chunks_[static_cast<size_t>(o)];
        if (phase == 1) {
            // Recorded for phase 2, which looks up a chunk's phase 1 drops in the vector of the
            // thread that swept it.
            chunk.thread = k;
            if (chunk.start <= 0) continue;
            const int end = o < chunkCount ? chunks_[static_cast<size_t>(o) + 1].start : 0;
            // Samples left from another chunk would break the sweep order and make the result
            // depend on which chunks this thread claimed.
            if (dirty(own.queues)) resetQueues(own.queues);
            walk(chunk.start, end, [&](int i, const SweepSample& q) {
                int representative = 0;
                const bool accepted = accept(q, &representative, own.queues, 1.0);
                if (mask_) {
                    if (!accepted) mine->set(i);
                } else if (output_) {
                    std::lock_guard<std::mutex> lock(outputLock_);
                    output_->decide(input_.get(), i, accepted, representative);
                }
                return true;
            });
            if (o % step == 0 && !worker->reportProgress(0.8 * o / chunkCount)) cancelled_ = true;
        } else {
            if (chunk.lookBack <= 0) continue;
            // Only the last chunk can lack a start, so no later chunk is lost by leaving the loop.
            if (chunk.start < 0) break;
            if (dirty(own.queues)) resetQueues(own.queues);
            const int before = chunks_[static_cast<size_t>(o) - 1].thread;
            // Refills the queues with the previous chunk's kept samples just before the border.
            // They passed phase 1 already, so they are pushed without a test.
            walk(chunk.lookBack, chunk.start, [&](int i, const SweepSample& q) {
                if (output_ && output_->isDropped(i)) return true;
                if (droppedIn(before, i)) return true;
                own.queues[static_cast<size_t>(slabOf(q.coordinate(slabAxis_)))].push(q);
                return true;
            });
            walk(chunk.start, chunk.recheckEnd, [&](int i, const SweepSample& q) {
                if (output_ && output_->isDropped(i)) return true;
                if (droppedIn(chunk.thread, i)) return true;
                int representative = 0;
                // Near a border the test is looser: with radius 1, a point 0.8 from a kept sample
                // stays and one at 0.5 is dropped.
                if (accept(q, &representative, own.queues, 0.6)) return true;
                if (mask_) {
                    mine->set(i);
                } else if (output_) {
                    std::lock_guard<std::mutex> lock(outputLock_);
                    output_->decide(input_.get(), i, false, representative);
                }
                return true;
            });
            // Phase 1 fills the bar to 0.8 and phase 2 the rest: chunk 5 of 10 reports 0.9 here.
            if (o % step == 0 && !worker->reportProgress(0.8 + 0.2 * o / chunkCount))
                cancelled_ = true;
        }
    }
    resetQueues(own.queues);
}
