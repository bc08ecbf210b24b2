#pragma once
// SweepSampler: thins a point set to samples no closer to each other than a
// per-point radius. It visits the points in its input's order (ascending
// along the sweep axis, see isweep_sampler_input.h) and accepts a point when
// no accepted sample lies within that sample's radius of it; every point is
// reported to the output as kept or dropped, with the sample covering a
// dropped point.
//
// Nearby samples are found through slabs: the box is cut into about
// 0.3 sqrt(n) slabs along the slab axis, each slab keeps a queue of its
// accepted samples, and a sample leaves the front of its queue once the
// sweep has moved beyond its radius.
//
// Threaded runs (setSingleThreaded(false)): the sweep range is cut into
// chunks that the workers claim one at a time and sweep on their own
// (phase 1); after every worker has finished, each chunk's first radius is
// swept again against the samples the previous chunk kept just before it,
// with 0.6 times the radius (phase 2). Kept points are then never closer
// than 0.6 times their radius. With a masking output (the point-set output)
// the drops of both phases are gathered per worker and only read and
// merged after the phase that made them has ended, so a run gives the same
// kept points on every run and thread count of the same chunks. Only a
// one-thread run reports kept and dropped points one by one (so only it
// builds colour rings and averages colours).
//
// A cancelled run answers false with a masking output's mask as it was
// before the run. Registered as "SweepSampler".

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "frame/inax_progress_object.h"
#include "frame/iptr.h"
#include "modifiers/isweep_sampler.h"
#include "modifiers/isweep_sampler_input.h"
#include "modifiers/isweep_sampler_output.h"
#include "modifiers/sweep_queue.h"
#include "modifiers/sweep_visit_order.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_thread_pool_worker.h"

class SweepSampler;

class SweepSampler : public virtual INaxProgressObject, public virtual ISweepSampler {
public:
    static constexpr const char kClassName[] = "SweepSampler";
    // At most this many workers.
    static constexpr int kMaxThreads = 16;

    // One worker of a threaded run: sweepChunks for its index and phase.
    class Thread : public NaxThreadPoolWorker {
    public:
        Thread(SweepSampler* sampler, int phase) : sampler_(sampler), phase_(phase) {}
        void run() override;

    private:
        SweepSampler* sampler_;
        int phase_;
    };

    SweepSampler();
    SweepSampler(const SweepSampler&) = delete;
    SweepSampler& operator=(const SweepSampler&) = delete;
    ~SweepSampler() override;

    // Answers "SweepSampler", "ISweepSampler", then "INaxProgressObject".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool initialize(ISweepSampler_Input* input, ISweepSampler_Output* output) override;
    bool getAxes(int* sweepAxis, int* slabAxis) override;
    bool setAxes(int sweepAxis, int slabAxis) override;
    bool run() override;

    // True: one thread (the thread count becomes 1); false: the workers
    // initialize chooses. Before initialize. True.
    bool setSingleThreaded(bool on);

    // The candidate against the samples of the slabs within the largest
    // radius: rejected (false, *representative its sample) when it lies
    // closer than factor x a sample's radius to it; else pushed onto its
    // slab's queue.
    bool accept(const SweepSample& q, int* representative, std::vector<Queue>& queues,
                double factor);
    bool runSingle();
    bool buildChunks();
    bool runThreaded();
    // Worker k's share of phase 1 or 2.
    void sweepChunks(NaxThreadPoolWorker* worker, int phase);

    int threadCount() const { return threads_; }
    int slabCount() const { return slabCount_; }
    const std::vector<SweepChunk>& chunks() const { return chunks_; }

private:
    // The slab (1..slabCount) of a slab-axis coordinate.
    int slabOf(double v) const;
    SweepSample sampleOf(int i);
    // The sample of the point at visit position k (0-based), from the
    // input's sorted positions.
    SweepSample sampleAt(size_t k);
    void resetQueues(std::vector<Queue>& queues);
    // Walks the input from point `from` up to (not including) point `to`
    // (0 or -1: to the end), calling f(i, sample of i); stops when f
    // answers false.
    template <class F>
    void walk(int from, int to, F f);

    struct QueueSet {
        std::vector<Queue> queues;                  // index 0 unused
        std::unique_ptr<BitVector> dropped;         // phase-1 drops
        std::unique_ptr<BitVector> recheckDropped;  // phase-2 drops
    };

    IPtr<ISweepSampler_Input> input_;
    IPtr<ISweepSampler_Output> output_;
    // The input's visit order and sorted positions when it offers them.
    const SweepVisitOrder* order_ = nullptr;
    const std::vector<float>* sorted_ = nullptr;
    bool singleThreaded_ = true;
    int threads_ = 1;
    int sweepAxis_ = 0;
    int slabAxis_ = 1;
    bool axesSet_ = false;
    int count_ = 0;
    int slabCount_ = 1;
    double sweepMin_ = 0.0;
    double sweepMax_ = 0.0;
    double slabMin_ = 0.0;
    double slabMax_ = 0.0;
    double slabExtent_ = 0.0;
    double slabWidth_ = 1e-12;
    double maxRadius_ = 0.0;
    std::vector<QueueSet> sets_;
    std::vector<SweepChunk> chunks_;  // index 0 unused
    std::mutex claimLock_;
    std::mutex outputLock_;
    int claim_ = 0;
    std::atomic<bool> cancelled_{false};
    BitVector* mask_ = nullptr;  // the masking output's mask (not owned)
    BitVector maskCopy_;         // the mask at initialize
};
