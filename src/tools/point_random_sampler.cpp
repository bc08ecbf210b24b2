/*
 * Thins a point object by rewriting bits in its deleted set. Attaching records an undo step,
 * copies the deleted bits and builds a shuffled list of candidates. Apply keeps the front of that
 * list and deletes the rest; as it writes the bit of every candidate, it can run again with a
 * larger or smaller fraction. Choosing other candidates rebuilds the list. Reset undoes the
 * recorded step, after which apply and the candidate changes refuse, while finish sends the
 * notices and scales the sample ratio.
 */
#include "tools/point_random_sampler.h"

#include <utility>

#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/random_utils.h"
#include "host_api/inax_general_point_selection.h"
#include "host_api/inax_points.h"
#include "tools/point_tool_frame.h"

namespace {

constexpr const char* kSource = "pointmodifier";
constexpr size_t kFirstOrderCapacity = 1001;

// The undo step of attach: the bit vectors and the scan lines.
constexpr int kAttachMask = IPointHistoryState::kBitVectors | IPointHistoryState::kScanLines;

}  // namespace

PointRandomSampler::PointRandomSampler() {
    order_.reserve(kFirstOrderCapacity);
}

PointRandomSampler::~PointRandomSampler() = default;

bool PointRandomSampler::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IPointRandomSampler*>(this),
                              IPointRandomSampler::kInterfaceName);
}

bool PointRandomSampler::setCandidates(BitVector* subset, bool allPoints) {
    candidates_.set(subset, allPoints);
    return true;
}

bool PointRandomSampler::attach(INaxUnknown* object) {
    // A sampler serves one object for its whole life, as points_ is not cleared again, not even by
    // reset or finish.
    if (points_ || !object) return false;
    QueryCast<INaxPoints> points(object);
    if (!points) return false;
    points_ = points.get();
    countAtAttach_ = points_->liveCount();
    // The seed is set here and not in prepare, so a list rebuilt after a change of candidates goes
    // on with the generator's sequence.
    setRandomSeed(kSeed);
    // Recorded before prepare runs, because prepare already clears bits in the selection or the
    // subset.
    recordPointHistoryState(points_, kAttachMask);
    if (!initdelBV_) initdelBV_ = std::make_unique<BitVector>(*points_->deletedBits());
    prepare();
    return true;
}

BitVector* PointRandomSampler::sampledSet() {
    return candidates_.subset() ? candidates_.subset() : points_->selectedBits();
}

void PointRandomSampler::prepare() {
    if (!points_) return;
    if (!initdelBV_) naxAssert("initdelBV_", kSource, 416);
    static const BitVector kNone;
    const BitVector& initiallyDeleted = initdelBV_ ? *initdelBV_ : kNone;

    BitVector* chosen = sampledSet();
    // This writes into the caller's subset or the object's selection itself, not into a copy.
    chosen->andNot(initiallyDeleted);
    const int n = points_->positions()->size();
    // An empty choice means all points. The pointer chosen still names the empty set afterwards,
    // so the working set has to come from the branch for all points below.
    if (!candidates_.allPoints() && chosen->getNumSet() == 0) {
        candidates_.setAllPoints(true);
        auto all = std::make_unique<BitVector>(n);
        all->setAll(n);
        all->andNot(initiallyDeleted);
        candidates_.adopt(std::move(all));
    }
    if (candidates_.allPoints()) {
        working_ = std::make_unique<BitVector>(n);
        working_->setAll(n);
    } else {
        working_ = std::make_unique<BitVector>(*chosen);
        if (working_->getNumSet() == 0) working_->setAll(n);
    }
    working_->andNot(initiallyDeleted);
    // Bit 0 and bits beyond the points never name a candidate.
    working_->clear(0);
    if (working_->lastIndex() > n) working_->clearBits(n + 1, working_->lastIndex());

    candidateCount_ = working_->getNumSet();
    order_.clear();
    working_->forEachMember(1, [this](int point) {
        order_.push_back(point);
        return true;
    });
    // Each pass settles position i by a swap with a position drawn from i onwards. The front of
    // the list is settled first, so any prefix serves as a random sample; the last position needs
    // no pass.
    for (int i = 0; i + 1 < candidateCount_; ++i) {
        const int j = randomInRange(i, candidateCount_);
        std::swap(order_[static_cast<size_t>(i)], order_[static_cast<size_t>(j)]);
    }
}

bool PointRandomSampler::apply(double fraction) {
    if (!points_ || wasReset_) return false;
    if (static_cast<int>(order_.size()) < candidateCount_) return false;
    BitVector* kept = sampledSet();
    BitVector* deleted = points_->deletedBits();
    // Rounds to the nearest count: 7 candidates at 0.5 give 3.5 + 0.5, so 4 are kept and 3
    // deleted. A fraction such as 1.2 keeps them all, since the loop ends at the candidate count.
    const int keep = static_cast<int>(candidateCount_ * fraction + 0.5);
    for (int i = 0; i < candidateCount_; ++i) {
        const int point = order_[static_cast<size_t>(i)];
        if (i < keep) {
            deleted->clear(point);
            kept->set(point);
        } else {
            deleted->set(point);
            kept->clear(point);
        }
    }
    points_->selectionChanged();
    points_->pointsChanged();
    points_->redraw(1);
    return true;
}

double PointRandomSampler::keptFraction() {
    // Counts from the deleted bits as they are now, not from the last fraction asked for: 4 live
    // points of 7 candidates give about 0.571.
    if (!points_ || !working_) return 0.0;
    const int total = working_->getNumSet();
    if (total == 0) return 0.0;
    const BitVector* deleted = points_->deletedBits();
    int live = 0;
    working_->forEachMember(1, [&](int point) {
        if (!deleted->isSet(point)) ++live;
        return true;
    });
    return static_cast<double>(live) / total;
}

bool PointRandomSampler::selectCandidates(bool on) {
    if (!points_ || wasReset_) return false;
    candidates_.drop();
    BitVector* deleted = points_->deletedBits();
    // The selection is made while the object shows the deleted bits from attach, so that deletions
    // by an earlier apply do not count. The second swap must come before prepare, which reads
    // initdelBV_ as the bits from attach.
    deleted->swap(*initdelBV_);
    if (on)
        points_->selectAll();
    else
        points_->clearSelection();
    deleted->swap(*initdelBV_);
    prepare();
    points_->redraw(0);
    return true;
}

bool PointRandomSampler::setSelectionObject(INaxUnknown* object) {
    if (!points_ || wasReset_) return false;
    if (!QueryCast<INaxGeneralPointSelection>(object)) return false;
    candidates_.drop();
    BitVector* deleted = points_->deletedBits();
    // The same exchange as in selectCandidates. The selection starts as the working set before the
    // object is applied to it, and prepare then takes the outcome.
    deleted->swap(*initdelBV_);
    *points_->selectedBits() = *working_;
    points_->applySelection(object, 0, 0);
    deleted->swap(*initdelBV_);
    prepare();
    return true;
}

void PointRandomSampler::reset() {
    if (!points_ || wasReset_) return;
    // The step recorded at attach is the newest in the history while the
    // sampler is open; undoing it again would undo someone else's step.
    points_->undoLastItem();
    wasReset_ = true;
    // Without a subset, the working set is added to whatever selection the undo left.
    if (!candidates_.subset()) *points_->selectedBits() |= *working_;
    points_->selectionChanged();
    points_->pointsChanged();
    points_->redraw(2);
}

void PointRandomSampler::finish() {
    // A second finish would scale the sample ratio again.
    if (!points_ || finished_) return;
    finished_ = true;
    points_->invalidate();
    points_->selectionChanged();
    points_->pointsChanged();
    // The count was taken before any apply, so the ratio is scaled once for the whole thinning,
    // however many fractions were tried.
    scaleSampleRatio(*points_, countAtAttach_);
}
