#pragma once
// Complex0D_Smoother: the point smoother (IComplex0D_Smoother, whose header
// says what the types and kinds do). The smoothing runs on the host's
// accelerated service when the setting "Graphics/Enable CUDA" is above 0, the
// host's graphics tools report a usable device and the service
// "INaxMultiCorePointSmoother" initialises; otherwise, the normal case, on
// this module's worker threads.
//
// Worker threads: the working points are cut into runs of nearly equal
// member count, one per worker (at most 16; 1 when the environment variable
// DEBUG_NR names a diagnostic file). Each worker makes its own point
// neighbourhood and fitter, reads the source positions and writes only its
// own points, so the result is the same bit for bit at any thread count.
// Shared writes (target, unfitted points, curvature weights) go through one
// lock, buffered per worker.
//
// Batches for the accelerated service: when the working points exceed the
// service's capacity they are banded along the longest axis of their box
// into overlapping batches (splitBatches, partitionRange), each with a core
// of its own points. A range that stops shrinking (more points than the
// capacity within a margin of a split value) ends the batching: runGpu
// answers false and the worker threads smooth instead.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_smoother.h"
#include "runtime/bit_vector.h"
#include "runtime/distance_info.h"
#include "runtime/nax_mm_array.h"
#include "runtime/nax_thread_pool_worker.h"

class INaxMultiCorePointSmoother;

class Complex0D_Smoother : public Complex0D_Modifier, public virtual IComplex0D_Smoother {
public:
    static constexpr const char kClassName[] = "Complex0D_Smoother";
    static constexpr int kMaxWorkers = 16;

    // One batch of the accelerated service: inclusive positions of the
    // sorted index array, the core being the batch's own points.
    struct SmoothBatch {
        int first = 0;
        int last = 0;
        int coreFirst = 0;
        int coreLast = 0;
    };
    // Where partitionRange puts its bands: the near-left band starts at b0,
    // the near-right band at b1, the far-right band at b2.
    struct Bands {
        int b0 = 0;
        int b1 = 0;
        int b2 = 0;
    };

    // The kernels, one worker class each.
    enum class Kernel { Linear, NormalQuadric, Curvature, Quadratic };
    class RunLinear;
    class RunNormalQuadric;
    class RunCurvature;
    class RunQuadratic;

    Complex0D_Smoother();
    ~Complex0D_Smoother() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // IComplex0D_Smoother
    bool init(INaxUnknown* pointSet, RealPArray* source, RealPArray* target,
              RealPArray* referenceNormals, BitVector* restriction) override;
    bool run(int type, int kind, double maxDistance, bool checkCancel, int serviceArg1,
             int serviceArg2, int serviceArg3) override;
    void selectMoved(BitVector* out, double threshold, bool addUnfitted) override;
    void selectNeighbours(int point, BitVector* out, int minCount) override;
    void getDistanceInfo(INaxUnknown* target) override;
    bool deviation(int point, double* out) override;
    bool visitDeviations(IDistributionInfo* sink) override;
    BitVector* points() override;
    bool releaseSearch() override;

    // Paging: the base's data and the smoother's own arrays.
    void lock() override;
    int unlock() override;
    bool isLocked() const override;

    // The accelerated path (see above): whether the service smoothed.
    bool runGpu(int type, int kind, int serviceArg1, int serviceArg2, int serviceArg3);
    // Bands positions first..last of `sorted` around the split value s by
    // their keys: far left k <= s - margin, near left below s, near right
    // below s + margin, far right; each band in reverse order of its visit.
    static Bands partitionRange(NaxMM::Array<int>& sorted, const NaxMM::Array<float>& keys,
                                int first, int last, float s, double margin);
    // Splits the range into batches of at most cap points; false when a
    // range stops shrinking (the batches are then incomplete).
    static bool splitBatches(NaxMM::Array<int>& sorted, const NaxMM::Array<float>& keys, int n,
                             float lo, float hi, int cap, double margin,
                             std::vector<SmoothBatch>& batches);

    // The sort axis of the batches for the box's extents: x when its extent
    // is strictly the largest, else y when z's is below y's, else z.
    static int sortAxis(const double* extent);
    // The margin around a split value: min(0.005 extent (kind + 1),
    // 0.1 extent).
    static double batchMargin(double extent, int kind);
    // A batch narrower than m widened by m / 2 on each side within 0..n - 1
    // (its core unchanged).
    static SmoothBatch widened(SmoothBatch batch, int m, int n);

    // What the last run did, for tests and diagnostics.
    int smoothRadius() const { return smoothRadius_; }
    bool usesGpu() const { return gpuService_.get() != nullptr; }
    int threadCount() const { return threadCount_; }
    const BitVector& unfitted() const { return unfitted_; }
    const DistanceInfo& statistics() const { return statistics_; }

private:
    friend class SmootherWorker;
    // Chooses the accelerated service or the worker threads.
    void choosePath();
    void buildSearch();
    int radiusOfKind(int kind) const;
    // Runs `kernel` on threadCount_ workers; false when cancelled.
    bool runKernel(Kernel kernel, bool checkCancel);
    bool runCpu(int type, int kind, bool checkCancel);
    void clampMoves(double maxDistance);
    // One worker's run of the kernel.
    void work(Kernel kernel, NaxThreadPoolWorker* worker);
    // The linear kernel on method workers (types other than 0, 1, 2).
    void runLinearMethod(NaxThreadPoolWorker* worker);
    bool runOnMethodWorkers(bool checkCancel);
    void selectNeighboursAt(IPtNbhd* list, int point, int radius);

    IPtr<INaxMultiCorePointSmoother> gpuService_;
    RealPArray* referenceNormals_ = nullptr;
    RealPArray* source_ = nullptr;
    RealPArray* target_ = nullptr;
    std::unique_ptr<std::mutex> section_;
    BitVector unfitted_{10};
    std::unique_ptr<NaxMM::Array<float>> curvatureWeights_;
    DistanceInfo statistics_;
    int smoothRadius_ = 0;
    int smoothType_ = 0;
    int threadCount_ = 1;
    int runFirst_[kMaxWorkers + 1] = {};
    int runOrdinal_[kMaxWorkers + 1] = {};
    std::string debugFileName_;  // empty: no diagnostics
    bool bound_ = false;
};
