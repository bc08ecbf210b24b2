/*
 * Merges the live points of several sources into one output array, with normals and colours where
 * they can be kept. The threshold picks the mode: below 0 the sources are strung together, from 0
 * up points with a counterpart in another source are blended or dropped, and above 0 weights that
 * fall towards boundaries are worked out first. Sources are added before setThreshold, which
 * builds the boxes that limit the search, and run comes last. Source numbers start at 1.
 */
#include "modifiers/complex0d_data_selector.h"

#include <algorithm>
#include <cfloat>

#include "data/points/real_p_array.h"
#include "geometry/nax_vector.h"
#include "host_api/icomplex0d.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/inax_mmanager.h"
#include "modifiers/complex0d_boundary_detector.h"
#include "modifiers/host_object.h"
#include "runtime/atomic_field.h"
#include "runtime/lum_progress_split.h"
#include "runtime/nax_mm_manager.h"

namespace {

// Candidates of a counterpart search, and the radius estimate's neighbours
// and samples.
constexpr int kCandidates = 20;
constexpr int kRadiusCount = 6;
constexpr int kRadiusSamples = 500;
constexpr double kSearchFactor = 1.75;
// Rings of boundary weights.
constexpr int kRings = 10;
constexpr int kRingNeighbours = 6;
// The merge pass reports (and so asks for a cancel) every this many points.
constexpr int kMergeReportEvery = 1024;
// The memory manager's fill (units) above which idle sources are released.
constexpr int kBusyUnits = 20000;
constexpr int kUnitCap = 65536;

// A missing array or an index past its end gives the zero vector, which is what mergePass gets for
// normals when it strings together a source without them.
NaxVector vectorOf(const RealPArray* array, int i) {
    double p[3] = {0.0, 0.0, 0.0};
    if (array && i <= array->size()) array->getDoubles(i, p);
    return {p[0], p[1], p[2]};
}

}  // namespace

// ---- one source -------------------------------------------------------------------

Complex0D_DataSelector::DataSource::DataSource(IComplex0D* pointSet, BitVector* chosen)
    : set(pointSet), selection(chosen), kept(10), removed(10) {
    RealPArray* points = set ? set->writablePoints() : nullptr;
    // The extra entry makes the point count itself a valid index. FLT_MAX marks a point that has
    // no weight yet, and weightPass tests for exactly this value.
    weights.assign(static_cast<size_t>(points ? points->size() : 0) + 1, FLT_MAX);
    locator = newHostObject<IComplex0D_Locator>();
    if (locator && set) {
        // An empty selection counts as no selection, the same rule as in liveSet.
        locator->bind(set, selection && selection->getNumSet() > 0 ? selection : nullptr);
        locator->configure(kCandidates);
        double radius = 0.0;
        locator->radiusForCount(kRadiusCount, &radius, kRadiusSamples);
        searchRadius = kSearchFactor * radius;
    }
}

Complex0D_DataSelector::DataSource::~DataSource() = default;

void Complex0D_DataSelector::DataSource::liveSet(BitVector& out) const {
    const RealPArray* points = set ? set->points() : nullptr;
    const int n = points ? points->size() : 0;
    if (selection && selection->getNumSet() > 0) {
        out = *selection;
    } else {
        out.clearAll();
        out.setAll(n);
    }
    if (const BitVector* exclusion = set ? set->writableExclusion() : nullptr)
        out.andNot(*exclusion);
    // Points already blended into another source's output are taken out, so they are not given out
    // a second time.
    out.andNot(removed);
}

void Complex0D_DataSelector::DataSource::release() {
    if (set) set->releaseMemory();
    if (selection) selection->releaseBlocks();
    kept.releaseBlocks();
    removed.releaseBlocks();
    if (locator) locator->releaseMemory();
}

// An index outside the table reads as FLT_MAX, the same as an unweighted point, so the writers in
// weightPass check the table size as well.
float Complex0D_DataSelector::DataSource::weight(int i) const {
    return i >= 0 && static_cast<size_t>(i) < weights.size() ? weights[static_cast<size_t>(i)]
                                                             : FLT_MAX;
}

// ---- the selector -----------------------------------------------------------------

Complex0D_DataSelector::Complex0D_DataSelector() {
    sources_.reserve(21);
}

Complex0D_DataSelector::~Complex0D_DataSelector() = default;

Complex0D_DataSelector::DataSource* Complex0D_DataSelector::addSource(IComplex0D* set,
                                                                      BitVector* selection) {
    relieveMemory(0);
    sources_.push_back(std::make_unique<DataSource>(set, selection));
    return sources_.back().get();
}

void Complex0D_DataSelector::setThreshold(double t) {
    threshold_ = t;
    const double margin = std::max(t, 0.0);
    for (const auto& source : sources_) {
        // Starting from a fresh box keeps repeated calls from adding one margin on top of another.
        source->box = Box3();
        const RealPArray* points = source->set ? source->set->points() : nullptr;
        if (!points) continue;
        source->box.addPoints(*points, source->set->exclusion(), true);
        if (source->box.isEmpty()) continue;
        const NaxVector widen(margin, margin, margin);
        // Both boxes of a pair grow by the margin, so sources up to twice the threshold apart
        // still count as overlapping: with 0.5, a box ending at 1 and one starting at 2 meet at
        // 1.5.
        source->box.min = source->box.min - widen;
        source->box.max = source->box.max + widen;
    }
}

std::vector<int> Complex0D_DataSelector::overlappingSources(int i) const {
    std::vector<int> others;
    const Box3& own = sources_[static_cast<size_t>(i - 1)]->box;
    for (int j = 1; j <= sourceCount(); ++j) {
        if (j == i) continue;
        const Box3& box = sources_[static_cast<size_t>(j - 1)]->box;
        if (own.isEmpty() || box.isEmpty()) continue;
        if (own.min.x <= box.max.x && box.min.x <= own.max.x && own.min.y <= box.max.y &&
            box.min.y <= own.max.y && own.min.z <= box.max.z && box.min.z <= own.max.z)
            others.push_back(j);
    }
    return others;
}

bool Complex0D_DataSelector::relieveMemory(int keep) {
    // No memory manager: nothing to ask, nothing to release.
    NaxMM::INaxMManager* manager = NaxMM::manager();
    if (!manager) return false;
    const int usage = atomicLoadRelaxed(manager->coreInUse_);
    const int capacity = manager->coreLimit();
    // The higher limit decides: a capacity of 50000 gives 30000, while one of 30000 gives 18000
    // and the floor of 20000 holds. Capacities above the cap count as 65536, so the limit stops at
    // 39321.
    if (usage < kBusyUnits || usage < static_cast<int>(0.6 * std::min(capacity, kUnitCap)))
        return false;
    manager->batch(true);
    for (int i = 1; i <= sourceCount(); ++i) {
        if (i != keep) sources_[static_cast<size_t>(i - 1)]->release();
    }
    if (outPoints_) outPoints_->pageOut();
    if (outNormals_) outNormals_->pageOut();
    manager->batch(false);
    return true;
}

bool Complex0D_DataSelector::run(RealPArray* points, RealPArray* normals, bool* oriented) {
    if (!points) return false;
    outNormals_ = normals;
    outPoints_ = points;
    LumProgressSplit progress(2);
    // Without the weight pass the weights stay at FLT_MAX, so at threshold 0 points tie and the
    // lower source number wins.
    if (threshold_ > 0.0 && !weightPass()) return false;
    progress.step();
    return mergePass(oriented);
}

bool Complex0D_DataSelector::weightPass() {
    LumProgressSplit progress(sourceCount());
    for (int i = 1; i <= sourceCount(); ++i) {
        relieveMemory(i);
        DataSource& source = *sources_[static_cast<size_t>(i - 1)];
        BitVector live(10);
        source.liveSet(live);
        // The detector works on its own copy, since the full live set is needed again for the
        // points the rings do not reach.
        BitVector boundary(live);
        Complex0D_BoundaryDetector detector;
        detector.copySettingsFrom(this);
        if (source.set && detector.setInput(source.set, &boundary)) {
            // Answers false only when cancelled.
            if (!detector.detect(&boundary, true)) return false;
            // Ring r gives weight r / 10, so the detected boundary gets 0.1 and the tenth ring 1.
            // The first weight written stays, so a point met again in a later ring keeps its lower
            // one.
            for (int r = 1; r <= kRings; ++r) {
                const float weight = static_cast<float>(r) / static_cast<float>(kRings);
                boundary.forEachMember(0, [&](int b) {
                    if (source.weight(b) == FLT_MAX &&
                        static_cast<size_t>(b) < source.weights.size())
                        source.weights[static_cast<size_t>(b)] = weight;
                    return true;
                });
                if (r < kRings && !detector.growSelection(0, kRingNeighbours) &&
                    detector.isAborted())
                    return false;
            }
        }
        // What the rings did not reach gets full weight, and so does a whole source whose detector
        // refused the input.
        live.forEachMember(0, [&](int s) {
            if (source.weight(s) == FLT_MAX && static_cast<size_t>(s) < source.weights.size())
                source.weights[static_cast<size_t>(s)] = 1.0f;
            return true;
        });
        if (!progress.step()) return false;
    }
    return true;
}

bool Complex0D_DataSelector::mergePass(bool* orientedOut) {
    // One source without colours, or without an orientation, is enough to turn that property off
    // for the whole merge.
    bool colours = true;
    bool oriented = true;
    for (const auto& source : sources_) {
        RealPArray* points = source->set ? source->set->writablePoints() : nullptr;
        colours = colours && points && points->hasColors();
        oriented = oriented && source->set && source->set->orientation() != nullptr;
    }
    outPoints_->enableColors(colours);
    const bool concat = threshold_ < 0.0;
    // A cancel, seen as a source's points are merged or after a source,
    // takes back what the pass did (the points given out and the sources'
    // selections).
    const int pointsBefore = outPoints_->size();
    const int normalsBefore = outNormals_ ? outNormals_->size() : 0;
    std::vector<std::pair<BitVector*, BitVector>> selectionsBefore;
    for (const auto& source : sources_)
        if (source->selection) selectionsBefore.emplace_back(source->selection, *source->selection);
    const auto takeBack = [&] {
        outPoints_->setSize(pointsBefore);
        if (outNormals_) outNormals_->setSize(normalsBefore);
        for (auto& [selection, before] : selectionsBefore)
            *selection = before;
        return false;
    };
    LumProgressSplit progress(sourceCount());
    for (int i = 1; i <= sourceCount(); ++i) {
        DataSource& source = *sources_[static_cast<size_t>(i - 1)];
        RealPArray* points = source.set ? source.set->writablePoints() : nullptr;
        RealPArray* normals = source.set ? source.set->writableNormals() : nullptr;
        if (!points || (!normals && !concat)) {
            if (!progress.step()) return takeBack();
            continue;
        }
        BitVector live(10);
        // Has to be read in the source's own turn, since sources handled earlier may have added to
        // its removed set.
        source.liveSet(live);
        const std::vector<int> others = concat ? std::vector<int>() : overlappingSources(i);
        relieveMemory(i);
        struct Found {
            int source;
            int point;
        };
        std::vector<Found> found;
        const int liveCount = live.getNumSet();
        int passed = 0;
        bool cancelled = false;
        live.forEachMember(0, [&](int g) {
            if (++passed % kMergeReportEvery == 0 &&
                !reportFraction(static_cast<float>(passed) / static_cast<float>(liveCount))) {
                cancelled = true;
                return false;
            }
            const double w = concat ? 1.0 : source.weight(g);
            const NaxVector o = vectorOf(points, g);
            const NaxVector u = vectorOf(normals, g);
            NaxVector p = w * o;
            NaxVector n = w * u;
            double total = w;
            found.clear();
            const double at[3] = {o.x, o.y, o.z};
            const double along[3] = {u.x, u.y, u.z};
            for (int j : others) {
                DataSource& other = *sources_[static_cast<size_t>(j - 1)];
                if (!other.locator) continue;
                double f[3];
                int k = 0;
                if (!other.locator->findCounterpart(at, along, threshold_, other.searchRadius, f,
                                                    &k))
                    continue;
                const double q = other.weight(k);
                // The larger weight wins and a tie goes to the lower source number, so when two
                // points find each other just one gives way. Leaving here changes no other source,
                // since counterparts are marked removed after this loop is through.
                if (q > w || (q == w && j < i)) return true;  // g is dropped
                total += q;
                const NaxVector counterpart(f[0], f[1], f[2]);
                // Just the offset along g's normal counts, so the point slides along its normal
                // and not sideways. With o at the origin, u = (0, 0, 1), w = 1, q = 0.5 and a
                // counterpart at (0.2, 0, 0.1), the sum is (0, 0, 0.05) and the total 1.5, giving
                // z of about 0.033.
                p = p + q * (o + dotProduct(counterpart - o, u) * u);
                const NaxVector nk =
                    vectorOf(other.set ? other.set->writableNormals() : nullptr, k);
                // Unless the sources are all oriented, a counterpart's normal may point the other
                // way; one at a right angle or more to the running sum is then subtracted, so that
                // opposite normals do not cancel out.
                n = oriented || dotProduct(nk, n) > 0.0 ? n + w * nk : n - w * nk;
                found.push_back({j, k});
            }
            source.kept.set(g);
            const int added = outPoints_->append(p * (1.0 / total));
            if (colours) {
                float rgb[3];
                if (points->getColorFloats(g, rgb)) outPoints_->setColorFloats(added, rgb);
            }
            if (outNormals_) outNormals_->append(n.normalized());
            for (const Found& each : found)
                sources_[static_cast<size_t>(each.source - 1)]->removed.set(each.point);
            return true;
        });
        if (cancelled) return takeBack();
        // From here the caller's selection holds the points of this source that led to an output
        // point of their own.
        if (source.selection) *source.selection = source.kept;
        if (!progress.step()) return takeBack();
    }
    // Written on success alone, so a cancelled merge leaves the caller's flag as it was.
    if (orientedOut) *orientedOut = oriented;
    return true;
}
