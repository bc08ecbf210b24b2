/*
 * Ranks the candidates once in setInput and lets setPercentage cut that ranking at a chosen length
 * as often as wanted. Pool workers read the shared candidate set and gather their drops
 * separately; once the pool has finished, the drops are merged into the exclusion and the
 * candidates, and the ranking is built from the outcome. setPercentage and restore write to the
 * caller's selection and the input's exclusion, so setInput has to come before them.
 */
#include "modifiers/complex0d_curvature_sampler.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/random_utils.h"
#include "host_api/icomplex0d.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/host_object.h"
#include "runtime/lum_random.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"

namespace {

// The radius (of the usual four) the score test uses: the third.
constexpr int kScoreScale = 2;
// A point needs more neighbours than this to be scored.
constexpr int kSamplerFewestPoints = 5;
// Scores and draws lie below this.
constexpr int kScoreRange = 32767;
// Points between two progress reports.
constexpr int kSamplerReportStep = 1000;
// Initial length of the ranking.
constexpr int kInitialRanking = 1001;
// The module generator's seed.
constexpr int kSeed = 10000;

}  // namespace

Complex0D_CurvatureSampler_InitThread::Complex0D_CurvatureSampler_InitThread(
    Complex0D_CurvatureSampler* sampler, int runFirst, int runEnd, int idxFirst, int idxLast,
    int pointCount)
    : sampler_(sampler),
      runFirstIndex_(runFirst),
      runEndIndex_(runEnd),
      idxFirst_(std::max(idxFirst, 0)),
      idxLast_(std::max(idxLast, std::max(idxFirst, 0))),
      dropped_(pointCount + 1) {}

void Complex0D_CurvatureSampler_InitThread::run() {
    if (idxFirst_ >= idxLast_ || runFirstIndex_ < 0) return;
    IPtr<IPtNbhd> list(sampler_->octree_->newPointNeighbourhood(sampler_->radii_[kScoreScale]));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    if (!list || !fitter || !fitter->bind(list.get())) return;
    LumRandom random(runFirstIndex_ + runEndIndex_);
    const int total = idxLast_ - idxFirst_;
    int done = 0;
    // The walk relies on the candidate set staying unchanged while the pool runs, which is why
    // drops are collected in the worker's own set.
    for (int d = runFirstIndex_; d >= 0 && d != runEndIndex_;
         d = sampler_->userSelection_->nextSet(d)) {
        // One number is drawn per candidate, even for one with too few neighbours to be scored, so
        // the sequence depends on the order of the run and not on the test's outcome.
        const int f = random.nextInt(kScoreRange);
        if (Complex0D_CurvatureSampler::dropByScore(list.get(), fitter.get(), d, f))
            dropped_.set(d);
        ++done;
        if (done % kSamplerReportStep == 0 && !reportProgress(done, total)) return;
    }
}

Complex0D_CurvatureSampler::Complex0D_CurvatureSampler() : ranking_(kInitialRanking, 1) {
    setRandomSeed(kSeed);
}

Complex0D_CurvatureSampler::~Complex0D_CurvatureSampler() = default;

bool Complex0D_CurvatureSampler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_CurvatureSampler*>(this),
                              IComplex0D_CurvatureSampler::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

// A higher score survives more of the possible draws: 8191 is dropped for draws 8192 to 32766,
// about three quarters of them. The test is strict, so even score 0 survives draw 0. Points with
// too few neighbours return before the fitter is used and are kept.
bool Complex0D_CurvatureSampler::dropByScore(IPtNbhd* list, INbhd* fitter, int d, int f) {
    if (list->centre(d) <= kSamplerFewestPoints) return false;
    fitter->evaluate();
    return fitter->score() < f;
}

bool Complex0D_CurvatureSampler::setInput(INaxUnknown* object, BitVector* candidates) {
    if (!bindInputObject(object)) return false;
    inExclusion_ = static_cast<const IComplex0D*>(input_)->exclusion();
    outExclusion_ = input_->writableExclusion();
    // This copy and the one of the candidates are what restore() writes back, so both are taken
    // before the drops touch either set.
    savedExclusion_ = inExclusion_ ? std::make_unique<BitVector>(*inExclusion_) : nullptr;
    savedCandidates_.reset();
    if (!candidates || candidates->getNumSet() == 0) return false;
    savedCandidates_ = std::make_unique<BitVector>(*candidates);

    if (!buildOctree() || !octree_) return false;
    outPoints_ = input_->writablePoints();
    setUsualRadii();
    // Both fields refer to the caller's own set, not a copy: the workers read it, the merge thins
    // it and setPercentage writes to it later, so it has to stay alive that long.
    userSelection_ = candidates;
    outUserSelection_ = candidates;
    BitVector* working = workingSelection_.get();
    if (!working) return false;
    *working &= *candidates;
    rankTotal_ = rankPassed_ = working->getNumSet();
    if (rankTotal_ == 0) {
        percentage_ = -1.0f;
        return false;
    }

    // The score test on the pool; the drops are merged in worker order.
    const int runs = std::clamp(std::min(lumThreadCount(), rankTotal_), 1, kMaxRuns);
    int first[kMaxRuns + 1];
    int ordinal[kMaxRuns + 1];
    if (!candidates->partition(runs, first, ordinal)) return false;
    const int n = inPoints_ ? inPoints_->size() : 0;
    {
        NaxThreadPool pool(runs, false);
        pool.setProgress(*this);
        pool.setCheckCancel(true);
        std::vector<Complex0D_CurvatureSampler_InitThread*> workers;
        for (int i = 0; i < runs; ++i) {
            const int last = i + 1 < runs ? ordinal[i + 1] : candidates->getNumSet();
            workers.push_back(new Complex0D_CurvatureSampler_InitThread(
                this, first[i], first[i + 1], ordinal[i], last, n));
            pool.setWorker(i, workers.back());
        }
        pool.run(lumThreadCount());
        // An aborted run leaves before the merge, so exclusion and candidates keep the state they
        // had on entry.
        if (pool.isAborted()) return false;
        for (Complex0D_CurvatureSampler_InitThread* worker : workers) {
            if (outExclusion_) *outExclusion_ |= worker->dropped();
            candidates->andNot(worker->dropped());
        }
    }

    // Survivors first, then the dropped points, each part shuffled.
    rankPassed_ = candidates->getNumSet();
    if (ranking_.size() <= rankTotal_) ranking_.resize(rankTotal_ + 1, true);
    int passed = 0;
    // Slots fill from two starts: with 5 ranked points of which 3 passed, survivors take 0 to 2
    // and dropped points 3 and 4.
    int dropped = rankPassed_;
    working->forEachMember(0, [&](int h) {
        ranking_[candidates->isSet(h) ? passed++ : dropped++] = h;
        return true;
    });
    // Position i swaps with a place drawn from i onward, so positions already settled are not
    // disturbed.
    for (int i = 0; i < rankPassed_; ++i) {
        const int j = randomInRange(i, rankPassed_);
        std::swap(ranking_[i], ranking_[j]);
    }
    const int m = rankTotal_ - rankPassed_;
    for (int i = 0; i < m; ++i) {
        const int j = randomInRange(i, m) + rankPassed_;
        std::swap(ranking_[rankPassed_ + i], ranking_[j]);
    }
    percentage_ = static_cast<float>(rankPassed_) * 100.0f / static_cast<float>(rankTotal_);
    return true;
}

void Complex0D_CurvatureSampler::setPercentage(float percent) {
    if (!input_) return;
    // Adding 0.5 before the cut rounds to the nearest count: of 10 points, 37 percent keeps 4 and
    // 33 percent keeps 3. A value of 100 or above keeps the whole ranking, and 0 or less keeps
    // nothing.
    const int keep = static_cast<int>(percent * 0.01 * rankTotal_ + 0.5);
    // Both branches write both sets, so the result does not depend on earlier calls, and a larger
    // percentage keeps what a smaller one kept plus points further down the ranking.
    for (int i = 0; i < rankTotal_; ++i) {
        const int c = ranking_.get(i);
        if (i < keep) {
            if (outExclusion_) outExclusion_->clear(c);
            if (outUserSelection_) outUserSelection_->set(c);
        } else {
            if (outExclusion_) outExclusion_->set(c);
            if (outUserSelection_) outUserSelection_->clear(c);
        }
    }
}

// The ranking and the saved copies stay in place, so setPercentage can be called again afterwards.
void Complex0D_CurvatureSampler::restore() {
    if (!input_) return;
    if (outExclusion_ && savedExclusion_) *outExclusion_ = *savedExclusion_;
    if (outUserSelection_ && savedCandidates_) *outUserSelection_ = *savedCandidates_;
}
