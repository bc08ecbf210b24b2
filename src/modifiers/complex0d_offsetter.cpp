/*
 * Moves the working points a signed distance along a smoothed normal, and flags those for which no
 * direction is found. setInput must come first: it binds the arrays and prepares the octree and
 * radii that the pool workers of offset read. Each offset starts from the source positions, so
 * repeated calls do not add up. The flags stay internal until applyFlagged carries them into the
 * exclusion set and the user's selection.
 */
#include "modifiers/complex0d_offsetter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "modifiers/run_on_pool.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool_worker.h"

namespace {

// A worker reports when the point number is a multiple of this.
constexpr int kOffsetterReportEvery = 1000;
// The cut-off never exceeds this share of the octree's length.
constexpr double kLengthShare = 0.02;

}  // namespace

// DBL_MAX marks that no offset stands, so the first call of offset is not mistaken for a repeat of
// the current distance.
Complex0D_Offsetter::Complex0D_Offsetter() : distance_(DBL_MAX) {}

Complex0D_Offsetter::~Complex0D_Offsetter() = default;

bool Complex0D_Offsetter::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_Offsetter*>(this),
                              IComplex0D_Offsetter::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_Offsetter::setInput(IComplex0D* pointSet, BitVector* selection,
                                   const BitVector* excluded, RealPArray* source) {
    if (input_ || !pointSet) return false;
    QueryCast<IComplex0D> set(pointSet);
    if (!set) return false;
    input_ = set.get();
    // Fills the read and write members from the read-only getters, so the writable points and
    // exclusion set must be assigned after it. It also rebuilds the working selection, which is
    // why the narrowing by the selection follows.
    reloadInput();
    positions_ = input_->writablePoints();
    outPoints_ = positions_;
    outExclusion_ = input_->writableExclusion();
    inExclusion_ = outExclusion_;

    userSelection_ = selection;
    outUserSelection_ = selection;
    // An empty selection counts as none: the whole working set is then offset, and applyFlagged
    // leaves the selection alone.
    hasSelection_ = selection && selection->getNumSet() > 0;
    if (hasSelection_ && workingSelection_) *workingSelection_ &= *selection;
    // Held as a copy, so later changes to the caller's set have no effect here.
    if (excluded) excluded_ = *excluded;

    sourcePositions_ = source;
    if (!source) return false;
    buildOctree();
    // The radii are measured over the working selection, so it has to be narrowed before this
    // call.
    setRadiiFromCounts(kRadiusCounts[0], kRadiusCounts[1], kRadiusCounts[2], kRadiusCounts[3]);
    return true;
}

bool Complex0D_Offsetter::offset(double d) {
    if (!input_) return false;
    if (d == distance_) return true;
    distance_ = d;
    if (!sourcePositions_ || !inNormals_ || !positions_) return false;

    threadCount_ = std::min(lumThreadCount(), kMaxThreads);
    sourcePositions_->pageIn();
    positions_->pageIn();
    // The flagged points of the last offset are live again until this one
    // flags its own.
    if (outExclusion_) outExclusion_->andNot(flagged_);
    flagged_.clearAll();
    // Sized before the run, so that no worker grows it.
    flagged_.resize(positions_->size());

    BitVector* working = workingSelection_.get();
    const bool checkCancel = (flags() & kCancelCheck) != 0;
    bool done = true;
    beginReport();
    // When there is nothing to split, no worker runs and done stays true.
    if (working && octree_ && working->partition(threadCount_, runFirst_, runOrdinal_)) {
        ++runs_;
        done = runOnPool(this, &Complex0D_Offsetter::offsetRun, threadCount_, checkCancel, 0, 100);
    }
    endReport();
    // A cancel, seen by the workers or after them, puts every working point
    // back at its source position, as if no offset had been made.
    if (working && (!done || isCancelled())) {
        working->forEachMember(0, [&](int q) {
            double p[3];
            if (q <= sourcePositions_->size() && sourcePositions_->getDoubles(q, p))
                positions_->setDoubles(q, p);
            return true;
        });
        flagged_.clearAll();
        // Forgets the distance, so that asking for the same one after a cancel computes it again
        // instead of returning early.
        distance_ = DBL_MAX;
        return false;
    }
    return true;
}

// Sums the neighbours' normals with a weight falling from 1 at the point to 0 at the cut-off, then
// normalises. With radius 10 and octree length 500 the cut-off is min(17.3, 10) = 10, so a
// neighbour at distance 5 has h = 0.5 and weight cos(45 degrees), about 0.71. False means that no
// unit vector could be made.
bool Complex0D_Offsetter::direction(int a, IPtNbhd& nbhd, NaxVector& direction) const {
    const int count = nbhd.centre(a);
    double s[3];
    sourcePositions_->getDoubles(a, s);
    const double r = static_cast<float>(nbhd.radius());
    const double cutoff = std::min(std::sqrt(3.0) * r, kLengthShare * octree_->length());
    NaxVector sum;
    for (int j = 1; j <= count; ++j) {
        const int m = nbhd.member(j);
        if (!workingSelection_->isSet(m) || excluded_.isSet(m)) continue;
        double p[3];
        sourcePositions_->getDoubles(m, p);
        const double dx = p[0] - s[0], dy = p[1] - s[1], dz = p[2] - s[2];
        // With a zero cut-off, a member at the point itself gives 0 / 0; std::max then returns its
        // first argument, 0, so that member keeps full weight, while members further off become
        // infinite and are skipped.
        const double h = std::max(0.0, std::sqrt(dx * dx + dy * dy + dz * dz) / cutoff);
        if (!(h < 1.0)) continue;
        double n[3];
        inNormals_->getDoubles(m, n);
        const double w = std::cos(h * std::numbers::pi / 2.0);
        // Normals are summed at their stored length, so a zero normal adds nothing.
        sum.x += w * n[0];
        sum.y += w * n[1];
        sum.z += w * n[2];
    }
    // No member contributed, or the normals cancelled exactly: the point's own normal decides,
    // even if the point is in the excluded set.
    if (sum.lengthSquared() == 0.0) {
        double n[3];
        inNormals_->getDoubles(a, n);
        sum.set(n[0], n[1], n[2]);
    }
    if (!sum.normalize()) return false;
    direction = sum;
    return true;
}

void Complex0D_Offsetter::offsetRun(NaxThreadPoolWorker* worker) {
    const int k = worker->index();
    const int first = runFirst_[k];
    const int total = runOrdinal_[k + 1] - runOrdinal_[k];
    if (first < 0 || total <= 0) return;
    // Centring changes a neighbourhood, so each worker makes its own three, for radius indices 1
    // to 3. A later one is tried only when those before it gave no direction.
    IPtr<IPtNbhd> scales[3];
    for (int i = 0; i < 3; ++i) {
        scales[i] = octree_->newPointNeighbourhood(radii_[i + 1]);
        if (!scales[i]) return;
    }
    int passed = 0;
    workingSelection_->forEachMember(first, [&](int q) {
        ++passed;
        NaxVector dir;
        bool found = false;
        for (int i = 0; i < 3 && !found; ++i)
            found = direction(q, *scales[i], dir);
        if (found) {
            double s[3];
            sourcePositions_->getDoubles(q, s);
            positions_->setXYZ(q, s[0] + distance_ * dir.x, s[1] + distance_ * dir.y,
                               s[2] + distance_ * dir.z);
            if (q % kOffsetterReportEvery == 0 && !worker->reportProgress(passed, total))
                return false;
        } else {
            // The flag set is shared by all workers and neighbouring bits can lie in one word,
            // hence the lock. Positions need none, because each point belongs to a single run.
            std::lock_guard<std::mutex> lock(flaggedMutex_);
            flagged_.set(q);
        }
        return passed < total;
    });
}

// Reflects each working point through its source position without new neighbourhood searches:
// source 10 and position 12 give 8. The stored distance changes sign too, so a following offset by
// that negated value returns at once.
void Complex0D_Offsetter::mirrorOffset() {
    if (!input_ || !positions_ || !sourcePositions_ || !workingSelection_) return;
    workingSelection_->forEachMember(0, [&](int a) {
        double p[3], s[3];
        positions_->getDoubles(a, p);
        sourcePositions_->getDoubles(a, s);
        positions_->setXYZ(a, 2.0 * s[0] - p[0], 2.0 * s[1] - p[1], 2.0 * s[2] - p[2]);
        return true;
    });
    distance_ = -distance_;
}

// Keeping makes the flagged points live and selected again; otherwise they become excluded and
// unselected. The flags themselves stay, so the choice can be switched by another call until the
// next offset clears them.
void Complex0D_Offsetter::applyFlagged(bool keepFlagged) {
    if (!input_) return;
    if (keepFlagged) {
        if (outExclusion_) outExclusion_->andNot(flagged_);
        if (hasSelection_ && outUserSelection_) *outUserSelection_ |= flagged_;
    } else {
        if (outExclusion_) *outExclusion_ |= flagged_;
        if (hasSelection_ && outUserSelection_) outUserSelection_->andNot(flagged_);
    }
}

int Complex0D_Offsetter::flaggedCount() {
    return input_ ? flagged_.getNumSet() : 0;
}
