#pragma once
// Complex0D_CurvatureSampler: thins an unordered host point set while
// favouring points in curved regions. setInput ranks the candidates once:
// on the thread pool every candidate with more than 5 neighbours (about 60
// neighbours' radius) is scored by the host's fitter (INbhd::score: 0 on a
// plane, 32767 for points spread alike in every direction) and dropped when
// its score is below a random draw in 0..32766, so flat points drop often
// and curved ones rarely. The survivors are ranked first and the dropped
// points after them, each part shuffled with the module's seeded generator
// (seed 10000 at construction). The share of survivors is the suggested
// percentage. Each worker draws from its own generator seeded from its run's
// bounds, so a point set, candidate set and thread count always give the
// same ranking. Registered as "Complex0D_CurvatureSampler".

#include <memory>

#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_curvature_sampler.h"
#include "runtime/bit_vector.h"
#include "runtime/nax_mm_array.h"
#include "runtime/nax_thread_pool_worker.h"

class Complex0D_CurvatureSampler;
class INbhd;
class IPtNbhd;

// One worker of the ranking: the score test over one run of candidates,
// its drops gathered in its own set.
class Complex0D_CurvatureSampler_InitThread : public NaxThreadPoolWorker {
public:
    // runFirst: the run's first candidate; runEnd: the next run's first
    // candidate (-1 for the last run); idxFirst, idxLast: the ordinals of
    // the run (first, one past the last). Ordinals out of order make an
    // empty run.
    Complex0D_CurvatureSampler_InitThread(Complex0D_CurvatureSampler* sampler, int runFirst,
                                          int runEnd, int idxFirst, int idxLast, int pointCount);

    void run() override;

    const BitVector& dropped() const { return dropped_; }

private:
    Complex0D_CurvatureSampler* sampler_;
    int runFirstIndex_;
    int runEndIndex_;
    int idxFirst_;
    int idxLast_;
    BitVector dropped_;
};

class Complex0D_CurvatureSampler : public Complex0D_Modifier,
                                   public virtual IComplex0D_CurvatureSampler {
public:
    static constexpr const char kClassName[] = "Complex0D_CurvatureSampler";
    static constexpr int kMaxRuns = 16;

    Complex0D_CurvatureSampler();
    ~Complex0D_CurvatureSampler() override;

    // Answers "Complex0D_CurvatureSampler", "IComplex0D_CurvatureSampler",
    // then the base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool setInput(INaxUnknown* object, BitVector* candidates) override;
    using Complex0D_Modifier::setInput;
    float percentage() override { return percentage_; }
    void setPercentage(float percent) override;
    void restore() override;

    // Whether point d (with the draw f in 0..32766) fails the score test:
    // the list centred on d holds more than 5 points and the fitter's score
    // of them is below f.
    static bool dropByScore(IPtNbhd* list, INbhd* fitter, int d, int f);

    int rankTotal() const { return rankTotal_; }
    int rankPassed() const { return rankPassed_; }
    // The candidate at ranking position i.
    int rankedPoint(int i) const { return ranking_.get(i); }

private:
    friend class Complex0D_CurvatureSampler_InitThread;

    int rankTotal_ = 0;
    int rankPassed_ = 0;
    NaxMM::Array<int> ranking_;
    std::unique_ptr<BitVector> savedExclusion_;
    std::unique_ptr<BitVector> savedCandidates_;
    float percentage_ = -1.0f;
};
