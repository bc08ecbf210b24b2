/*
 * Finds stray points of a point set in two independent ways and writes them into the caller's bit
 * vector, which is kept by pointer between calls. In the first way computeScores fits planes
 * around the points, derives a threshold and fills outliers_; selectByScore then turns that list
 * into a selection and can be repeated cheaply with other thresholds. In the second way
 * findComponents splits the working points into connected groups, and the percent and pick calls
 * rebuild the selection from them. The heavy passes run on the thread pool over shares_, with one
 * neighbourhood search per share in searches_. setInput must come first, since it sizes the
 * arrays, and each selecting call relies on the run before it.
 */
#include "modifiers/complex0d_outlier_selector.h"

#include <algorithm>
#include <cmath>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_general_point_selection.h"
#include "modifiers/locator_searches.h"
#include "modifiers/octree_components.h"
#include "modifiers/run_on_pool.h"
#include "modifiers/spatial_order.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"
#include "runtime/lum_thread_count.h"

namespace {

// Sample points of the search-radius estimate.
constexpr int kSearchRadiusSamples = 500;
// Workers report after every 1024 points.
constexpr int kOutlierReportMask = 1023;
// Shares per thread of a pool run, and the most shares.
constexpr int kSharesPerThread = 4;
// At the full 16 threads, 16 x 4 gives exactly this many, so the cap only starts to bite if one of
// the other two constants is raised.
constexpr int kMaxShares = 64;

// sqrt(3) in single precision: no listed score is at or below it.
const float kMinScore = std::sqrt(3.0f);

std::vector<int> membersOf(const BitVector& bits) {
    std::vector<int> members;
    members.reserve(static_cast<size_t>(bits.getNumSet()));
    bits.forEachMember(0, [&](int i) {
        members.push_back(i);
        return true;
    });
    return members;
}

}  // namespace

Complex0D_OutlierSelector::Complex0D_OutlierSelector() : planeDist_(101), ringDist_(101) {}

// Defined here and not in the header, where OctreeComponents is only declared: unique_ptr needs
// the complete type to delete it.
Complex0D_OutlierSelector::~Complex0D_OutlierSelector() = default;

bool Complex0D_OutlierSelector::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_OutlierSelector*>(this),
                              IComplex0D_OutlierSelector::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

// The distance arrays get n + 1 entries so that a point number up to n can be used directly as an
// index. Scores and components of the previous input are dropped because their point numbers mean
// nothing for the new one.
bool Complex0D_OutlierSelector::setInput(INaxUnknown* object) {
    if (!bindInputObject(object)) return false;
    const int n = inPoints_ ? inPoints_->size() : 0;
    planeDist_.resize(n + 1, true);
    ringDist_.resize(n + 1, true);
    candidates_ = std::make_unique<BitVector>(10);
    picked_ = std::make_unique<BitVector>(10);
    outliers_.clear();
    components_.reset();
    threadCount_ = std::clamp(lumThreadCount(), 1, kMaxThreads);
    return true;
}

// The cast selects the INaxUnknown overload, which does the work; without it this function would
// call itself without end.
bool Complex0D_OutlierSelector::setInput(IComplex0D* input) {
    return setInput(static_cast<INaxUnknown*>(input));
}

// ---- pool runs -----------------------------------------------------------------------

void Complex0D_OutlierSelector::shareOut(const std::vector<int>& points) {
    // Cuts the list into consecutive runs whose sizes differ by at most one, so the order of the
    // points survives inside and across shares. With 4 threads and 1000 points there are 16
    // shares, the first two taking points 0 to 61 and 62 to 124. With 10 points there are 10
    // shares of one point, and an empty list still gives one empty share.
    const int count = static_cast<int>(points.size());
    const int shares =
        std::clamp(std::min(threadCount_ * kSharesPerThread, kMaxShares), 1, std::max(count, 1));
    shares_.assign(static_cast<size_t>(shares), Share());
    for (int k = 0; k < shares; ++k) {
        // The product is formed in 64 bits: 40,000,000 points times a share number of 63 is
        // already beyond the range of a 32-bit int.
        const auto from = points.begin() +
                          static_cast<std::ptrdiff_t>(static_cast<long long>(count) * k / shares);
        const auto to = points.begin() + static_cast<std::ptrdiff_t>(static_cast<long long>(count) *
                                                                     (k + 1) / shares);
        shares_[static_cast<size_t>(k)].points.assign(from, to);
    }
}

bool Complex0D_OutlierSelector::runShares(
    void (Complex0D_OutlierSelector::*method)(NaxThreadPoolWorker*), bool checkCancel) {
    // One search per share: a worker uses only its own.
    std::vector<LocatorSearch> searches =
        makeLocatorSearches(locator_.get(), searchRadius_, static_cast<int>(shares_.size()));
    // Having no search is reported like a cancel, so computeScores answers -1 in this case too.
    if (searches.empty()) return false;
    searches_ = &searches;
    const bool done =
        runOnPool(this, method, static_cast<int>(shares_.size()), checkCancel, 0, 100);
    // The searches live in this function's local vector, so the pointer must not outlast the run.
    searches_ = nullptr;
    return done;
}

// ring_ points at a local bit vector of refineRing, so this has to run before that function
// returns. The component results are left alone.
void Complex0D_OutlierSelector::resetRuns() {
    shares_.clear();
    ring_ = nullptr;
}

// ---- scores ------------------------------------------------------------------------------

float Complex0D_OutlierSelector::distanceToPlane(LocatorSearch& search, int a, int count) const {
    // The count includes the point itself, so a point needs at least five others around it before
    // a plane is fitted.
    if (count <= 5) return kNoDistance;
    Plane plane;
    // A distance of 0 also keeps the point off the list, since only distances above distThreshold_
    // are scored and that threshold is never negative.
    if (!search.fitter->fitPlaneNear(plane, a, kFitPoints)) return 0.0f;
    double p[3];
    inPoints_->getDoubles(a, p);
    // The plane is a x + b y + c z = d, and the result is a true squared distance only if (a, b,
    // c) has unit length. For the normal (0, 0, 1) with d = 2, a point at z = 5 has the offset 3
    // and returns 9.
    const double offset = plane.a * p[0] + plane.b * p[1] + plane.c * p[2] - plane.d;
    return static_cast<float>(offset * offset);
}

// Compares a point's distance from its plane with the root mean square of its neighbours'
// distances. With d = 9 and a sum of 4 over 4 others the mean is 1 and the score 3. With d = 2 the
// score would be 1.41, which returns 0, and with d = 400 it would be 20, which is capped at 14.9.
float Complex0D_OutlierSelector::scoreOf(float d, double sum, int others) {
    if (!(sum > 0.0) || others <= 0) return kTopScore;
    const float score = std::sqrt(d) / std::sqrt(static_cast<float>(sum / others));
    if (!(score > kMinScore)) return 0.0f;
    return std::min(score, kTopScore);
}

// Answers -1 for a run that was stopped and 0 otherwise, including when there was nothing to work
// on. The candidate set is only read here, but its address is kept for selectByScore to write to,
// so it has to stay alive until the caller is done selecting.
int Complex0D_OutlierSelector::computeScores(BitVector* candidates) {
    if (!input_ || !candidates || !inPoints_) return 0;
    resetRuns();
    // Every run starts from all live points, whatever an earlier one narrowed.
    updateWorkingSelection();
    const int candidateCount = candidates->getNumSet();
    const bool subset = candidateCount > 0 && candidateCount < workingSelection_->getNumSet();
    userSelection_ = candidates;
    outUserSelection_ = candidates;
    candidates_ = std::make_unique<BitVector>(*candidates);
    // A candidate that is not live is no point to score.
    if (subset) *workingSelection_ &= *candidates;
    outliers_.clear();

    buildLocator();
    searchRadius_ = 0.0;
    if (!locator_ || !workingSelection_) return 0;
    // A cancel seen by now ends the run (the locator may be empty: its
    // build stops once the program is interrupted).
    if (isCancelled()) return -1;
    locator_->radiusForCount(kRadiusCount, &searchRadius_, kSearchRadiusSamples);

    // The domain, the plane distances, the scores and the rest; the list
    // ends at the first weight that is not positive.
    const float domainWeight = subset ? 0.2f : 0.01f;
    // The four positive weights add up to 1 in both modes: 0.01, 0.5, 0.1 and 0.39 for the whole
    // set, 0.2, 0.5, 0.1 and 0.2 for a subset, where finding the domain takes a search per working
    // point.
    const float weights[] = {domainWeight, 0.5f, 0.1f, 1.0f - domainWeight - 0.6f, -1.0f};
    LumProgressSubdivide progress(weights);

    // The domain: the working points, and in subset mode their neighbours,
    // whose distances the scores compare with.
    std::vector<int> working = membersOf(*workingSelection_);
    std::vector<int> domain;
    if (subset) {
        // Starts as a copy of the working points, so the domain contains them whatever the
        // searches return.
        BitVector reached(*workingSelection_);
        std::vector<LocatorSearch> one = makeLocatorSearches(locator_.get(), searchRadius_, 1);
        if (one.empty()) return 0;
        IComplex0D_Locator::Nbhd& list = *one.front().list;
        const int n = static_cast<int>(working.size());
        // Gives roughly a hundred reports: for 250 points the step is 2. The lower bound of 1
        // prevents a modulo by zero below 100 points.
        const int step = std::max(1, n / 100);
        beginReport();
        for (int j = 0; j < n; ++j) {
            const int count = list.centre(working[static_cast<size_t>(j)]);
            for (int m = 1; m <= count; ++m)
                reached.set(list.member(m));
            if ((j + 1) % step == 0) report(j + 1, n);
        }
        endReport();
        domain = membersOf(reached);
    } else {
        domain = working;
    }
    progress.step();
    // Neighbouring queries in a row reuse the search's memory: the points in
    // curve order, each share one compact region (the results do not depend
    // on the order).
    sortSpatially(*inPoints_, domain);
    // In subset mode the two lists differ and each needs its own sort; otherwise the sorted domain
    // is simply copied.
    if (subset)
        sortSpatially(*inPoints_, working);
    else
        working = domain;

    const int n = inPoints_->size();
    // The array must have its full size before the pool run, because the workers write to entries
    // of it side by side and it must not be resized under them.
    planeDist_.resize(0, false);
    planeDist_.resize(n + 1, true);
    planeDist_.loadAll(1);
    shareOut(domain);
    // The shares hold their own copies of the points, so this list is released before the
    // memory-hungry pass starts.
    domain.clear();
    domain.shrink_to_fit();
    if (!runShares(&Complex0D_OutlierSelector::planeDistancePass, true)) {
        resetRuns();
        return -1;
    }

    // Only working points enter the mean; in subset mode their neighbours outside the subset have
    // distances but do not shift the threshold. Distances of 1, 2, 3 and 1e9 give the mean 2 and
    // the threshold 3.
    double sum = 0.0;
    long long counted = 0;
    for (int b : working) {
        const float d = planeDist_.get(b);
        if (d == kNoDistance) continue;
        sum += d;
        ++counted;
    }
    // If nothing was counted, every working point holds kNoDistance, and scorePass lists those
    // without looking at the threshold.
    distThreshold_ = counted > 0 ? 1.5 * (sum / static_cast<double>(counted)) : 0.0;
    progress.step();

    shareOut(working);
    working.clear();
    working.shrink_to_fit();
    const int scored = scorePoints();
    resetRuns();
    if (scored == -1) return -1;
    progress.step();
    progress.finish();
    return 0;
}

void Complex0D_OutlierSelector::planeDistancePass(NaxThreadPoolWorker* worker) {
    Share& share = shares_[static_cast<size_t>(worker->index())];
    LocatorSearch& search = (*searches_)[static_cast<size_t>(worker->index())];
    const int total = static_cast<int>(share.points.size());
    for (int j = 0; j < total; ++j) {
        const int a = share.points[static_cast<size_t>(j)];
        // Centring happens while the arguments are evaluated, so the list already belongs to point
        // a when the plane is fitted inside the call.
        planeDist_.set(a, distanceToPlane(search, a, search.list->centre(a)));
        // The mask test is true at 1024, 2048 and so on, and a false answer from the report ends
        // the share early. Its remaining points then have no distance, which is why computeScores
        // gives up after a stopped run.
        if (((j + 1) & kOutlierReportMask) == 0 && !worker->reportProgress(j + 1, total)) return;
    }
    share.points.clear();
    share.points.shrink_to_fit();
    worker->reportProgress(1.0);
}

// Runs after planeDistancePass has finished for the whole domain, because a score reads the
// distances of neighbours that belong to other shares.
int Complex0D_OutlierSelector::scorePoints() {
    outliers_.clear();
    if (!runShares(&Complex0D_OutlierSelector::scorePass, true)) return -1;
    for (Share& share : shares_) {
        outliers_.insert(outliers_.end(), share.records.begin(), share.records.end());
        share.records = {};
    }
    // A point lies in one share only, so no two records compare equal and the sorted order is
    // unique.
    std::sort(outliers_.begin(), outliers_.end(),
              [](const OutlierRecord& a, const OutlierRecord& b) { return a.point < b.point; });
    return 1;
}

void Complex0D_OutlierSelector::scorePass(NaxThreadPoolWorker* worker) {
    Share& share = shares_[static_cast<size_t>(worker->index())];
    IComplex0D_Locator::Nbhd& list = *(*searches_)[static_cast<size_t>(worker->index())].list;
    const int total = static_cast<int>(share.points.size());
    for (int j = 0; j < total; ++j) {
        const int b = share.points[static_cast<size_t>(j)];
        const float d = planeDist_.get(b);
        // This test has to come first: 1e9 would normally exceed the threshold as well, and would
        // then be scored as if it were a real distance.
        if (d == kNoDistance) {
            share.records.push_back({b, kTopScore});
        } else if (d > distThreshold_) {
            // The point itself is one of the members: start without it.
            double sum = -static_cast<double>(d);
            // Starting at -1 cancels the point's own entry in the count, as the start of the sum
            // does for its distance. For d = 9 and neighbours with 1, 1, 2 and 0, the sum runs
            // from -9 to 4 and the count from -1 to 4, so the score is 3.
            int others = -1;
            const int count = list.centre(b);
            for (int m = 1; m <= count; ++m) {
                const float v = planeDist_.get(list.member(m));
                if (v == kNoDistance) continue;
                sum += v;
                ++others;
            }
            const float score = scoreOf(d, sum, others);
            if (score > 0.0f) share.records.push_back({b, score});
        }
        if (((j + 1) & kOutlierReportMask) == 0 && !worker->reportProgress(j + 1, total)) return;
    }
    worker->reportProgress(1.0);
}

// Rebuilds the selection from nothing on each call, so the threshold can be moved up or down
// without scoring again.
void Complex0D_OutlierSelector::selectByScore(double threshold) {
    if (!input_ || !outUserSelection_) return;
    BitVector& result = *outUserSelection_;
    result.clearAll();
    for (const OutlierRecord& record : outliers_) {
        // The comparison is strict and scores are capped, so a threshold of 14.9 selects nothing,
        // while one below sqrt(3) selects the whole list.
        if (record.score > threshold) result.set(record.point);
    }
    refineRing(threshold);
}

// Works on the selection selectByScore has just made. The answer is true as soon as there was a
// selection to examine, even if the ring is empty or a cancel left it out.
bool Complex0D_OutlierSelector::refineRing(double threshold) {
    BitVector& result = *outUserSelection_;
    if (result.getNumSet() == 0 || !locator_) return false;
    // The ring: the unselected neighbours of the selected points.
    BitVector ring(10);
    {
        std::vector<LocatorSearch> one = makeLocatorSearches(locator_.get(), searchRadius_, 1);
        if (one.empty()) return false;
        IComplex0D_Locator::Nbhd& list = *one.front().list;
        result.forEachMember(0, [&](int s) {
            const int count = list.centre(s);
            for (int m = 1; m <= count; ++m) {
                const int g = list.member(m);
                if (!result.isSet(g)) ring.set(g);
            }
            return true;
        });
    }
    if (ring.getNumSet() == 0) return true;
    const int n = inPoints_ ? inPoints_->size() : 0;
    // Entries of earlier rings may remain in this array. That does no harm because ringScorePass
    // reads it only for members of ring_, and ringDistancePass has rewritten all of those.
    if (ringDist_.size() < n + 1) ringDist_.resize(n + 1, true);
    ringDist_.loadAll(1);
    ring_ = &ring;
    threshold_ = threshold;
    std::vector<int> ringPoints = membersOf(ring);
    sortSpatially(*inPoints_, ringPoints);
    shareOut(ringPoints);
    // Neither pass polls for a cancel; one seen between them leaves the
    // ring out (the caller puts the selection back).
    const bool done = runShares(&Complex0D_OutlierSelector::ringDistancePass, false) &&
                      !isCancelled() && runShares(&Complex0D_OutlierSelector::ringScorePass, false);
    // The selection changes only after both passes are over: the workers read it through
    // dropPoints, and an addition made earlier would alter the neighbourhoods of ring points still
    // to be examined.
    if (done) {
        for (const Share& share : shares_)
            for (int u : share.added)
                result.set(u);
    }
    resetRuns();
    return true;
}

void Complex0D_OutlierSelector::ringDistancePass(NaxThreadPoolWorker* worker) {
    Share& share = shares_[static_cast<size_t>(worker->index())];
    LocatorSearch& search = (*searches_)[static_cast<size_t>(worker->index())];
    for (int g : share.points) {
        search.list->centre(g);
        // The selected points are removed from the list before the fit, so stray points cannot
        // pull the plane towards themselves. If 5 or fewer entries remain, the point gets
        // kNoDistance.
        const int count = search.list->dropPoints(outUserSelection_, 0);
        // Written to a separate array, since planeDist_ must keep the distances of the full
        // neighbourhoods for the next selectByScore.
        ringDist_.set(g, distanceToPlane(search, g, count));
    }
}

// Mirrors scorePass, but with the selected points left out and with additions collected per share
// instead of being set at once. The distance threshold is still the one from computeScores.
void Complex0D_OutlierSelector::ringScorePass(NaxThreadPoolWorker* worker) {
    Share& share = shares_[static_cast<size_t>(worker->index())];
    IComplex0D_Locator::Nbhd& list = *(*searches_)[static_cast<size_t>(worker->index())].list;
    // Stands for the test of a top score against the threshold, for points that get 14.9 without a
    // calculation.
    const bool belowTop = threshold_ < kTopScore;
    for (int u : share.points) {
        const float v = ringDist_.get(u);
        if (v == kNoDistance) {
            if (belowTop) share.added.push_back(u);
            continue;
        }
        if (!(v > distThreshold_)) continue;
        list.centre(u);
        const int count = list.dropPoints(outUserSelection_, 0);
        double sum = -static_cast<double>(v);
        int others = -1;
        for (int m = 1; m <= count; ++m) {
            const int q = list.member(m);
            // Neighbours inside the ring count with their recomputed distance, those further out
            // with the stored one, as only the ring was fitted again.
            const float value = ring_->isSet(q) ? ringDist_.get(q) : planeDist_.get(q);
            if (value == kNoDistance) continue;
            sum += value;
            ++others;
        }
        if (!(sum > 0.0) || others <= 0) {
            if (belowTop) share.added.push_back(u);
            continue;
        }
        const float score = scoreOf(v, sum, others);
        // The first test matters for a negative threshold, which the 0 of an unlisted point would
        // otherwise exceed.
        if (score > 0.0f && score > threshold_) share.added.push_back(u);
    }
}

// ---- components ----------------------------------------------------------------------------

int Complex0D_OutlierSelector::findComponents(BitVector* candidates, int level) {
    if (!input_ || !candidates) return 0;
    userSelection_ = candidates;
    outUserSelection_ = candidates;
    candidates_ = std::make_unique<BitVector>(*candidates);
    updateWorkingSelection();
    if (workingSelection_ && candidates->getNumSet() > 0) *workingSelection_ &= *candidates;
    buildOctree();
    // Must follow the copy into candidates_ and the narrowing of the working points, both of which
    // read the set.
    candidates->clearAll();
    setRadiiFromCounts(5, 30, 60, 120);
    components_.reset();
    componentOrder_.clear();
    componentCount_ = 0;
    if (!octree_ || !workingSelection_) return 0;
    components_ =
        std::make_unique<OctreeComponents>(octree_.get(), workingSelection_.get(), level, 0);
    components_->stopOn(this);
    componentCount_ = components_->findAll();
    // A cancel, during the octree's build or the search: no components.
    if (components_->stopped() || isCancelled()) {
        components_.reset();
        componentCount_ = 0;
        return -1;
    }
    // Starts in component order, which the stable sort keeps for equal sizes: sizes 7, 3 and 7
    // give the order 2, 1, 3.
    for (int c = 1; c <= componentCount_; ++c)
        componentOrder_.push_back(c);
    // The order of a bubble sort by size that swaps only strictly smaller
    // later entries: a stable sort.
    std::stable_sort(componentOrder_.begin(), componentOrder_.end(), [this](int a, int b) {
        return components_->component(a)->getNumSet() < components_->component(b)->getNumSet();
    });
    return 0;
}

// Rebuilds the result from the picked components and the size limit each time, so a lowered
// percentage also takes components out again.
void Complex0D_OutlierSelector::applyComponentPercent() {
    if (!outUserSelection_ || !picked_) return;
    BitVector& result = *outUserSelection_;
    result = *picked_;
    const int working = workingSelection_ ? workingSelection_->getNumSet() : 0;
    // For 1000 working points and 2 percent this is 1000.5 x 0.02 = 20.01, so components of up to
    // 20 points qualify. The added half keeps a rounding error from pushing an exact product just
    // below its whole number; 0 percent gives the limit 0 and 100 percent admits every component.
    const double limit = std::trunc((working + 0.5) * (componentPercent_ * 0.01));
    // The components_ test ends the loop when setInput has dropped the components while the count
    // of the earlier search still stands.
    for (int c = 1; c <= componentCount_ && components_; ++c) {
        const BitVector* component = components_->component(c);
        if (component && component->getNumSet() <= limit) result |= *component;
    }
}

void Complex0D_OutlierSelector::setComponentPercent(double percent) {
    if (!input_) return;
    componentPercent_ = percent;
    applyComponentPercent();
}

// Adds or removes whole components: one working point inside the region is enough to affect all
// points of its component. A region that does not offer the selection interface changes nothing.
void Complex0D_OutlierSelector::pickComponents(INaxUnknown* region) {
    if (!input_ || !region || !inPoints_ || !workingSelection_) return;
    QueryCast<INaxGeneralPointSelection> selection(region);
    if (!selection) return;
    BitVector marks(10);
    workingSelection_->forEachMember(0, [&](int i) {
        double p[3];
        inPoints_->getDoubles(i, p);
        if (selection->contains(p[0], p[1], p[2])) marks.set(i);
        return true;
    });
    const bool add = selection->mode() == INaxGeneralPointSelection::kAdd;
    for (int c = 1; c <= componentCount_ && components_; ++c) {
        const BitVector* component = components_->component(c);
        if (!component || component->isDisjoint(marks)) continue;
        if (add) {
            *picked_ |= *component;
        } else {
            // A component removed here still appears in the result if it is within the size limit,
            // because applyComponentPercent adds the small ones independently of picked_.
            picked_->andNot(*component);
        }
    }
    applyComponentPercent();
}

void Complex0D_OutlierSelector::clearPicked() {
    if (!input_ || !picked_) return;
    picked_->clearAll();
    applyComponentPercent();
}

// Writes back the copy taken at the start of the last computeScores or findComponents, undoing
// whatever the selecting calls have put into the caller's set since.
void Complex0D_OutlierSelector::restoreSelection() {
    if (!input_ || !outUserSelection_ || !candidates_) return;
    *outUserSelection_ = *candidates_;
}
