/*
 * Assigns points to numbered lines and finds the number a further point belongs to. An add hands
 * the point to its line, then remeasure stores the planes of the lines around it and rebound
 * condenses them into bounds per run. indexOf measures against those stored planes and bounds
 * alone, so they have to be renewed after a line changes.
 */
#include "modifiers/grid_line_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/points/ireal_p_array.h"

GridLineIndex::GridLineIndex(const IRealPArray* points, const NaxVector& indexDirection,
                             double spacing, const NaxVector& otherDirection)
    : points_(points),
      indexDirection_(indexDirection),
      otherDirection_(otherDirection),
      spacing_(spacing),
      nonPositive_(2),
      positive_(2) {}

GridLineIndex::~GridLineIndex() = default;

GridLine* GridLineIndex::line(int index) {
    std::vector<std::unique_ptr<GridLine>>& table = index <= 0 ? nonPositive_ : positive_;
    const size_t slot = static_cast<size_t>(index <= 0 ? -static_cast<long long>(index) : index);
    if (slot >= table.size()) {
        // Index -5 needs slot 5, so the size goes 2, 4, 8. Doubling needs a size above 0, which
        // the constructor provides. Lines are held by pointer, so growing the table does not move
        // them.
        size_t size = table.size();
        while (size <= slot)
            size *= 2;
        table.resize(size);
    }
    if (!table[slot])
        table[slot] =
            std::make_unique<GridLine>(points_, indexDirection_, otherDirection_, spacing_);
    return table[slot].get();
}

const GridLine* GridLineIndex::line(int index) const {
    if (index < -negativeExtent_ || index > positiveExtent_) return nullptr;
    const std::vector<std::unique_ptr<GridLine>>& table = index <= 0 ? nonPositive_ : positive_;
    const size_t slot = static_cast<size_t>(index <= 0 ? -static_cast<long long>(index) : index);
    return slot < table.size() ? table[slot].get() : nullptr;
}

namespace {

int floorDiv(int a, int b) {
    // Integer division truncates towards zero, so negatives are rounded down by hand: with b = 32,
    // -1 and -32 give -1, and -33 gives -2. b must be positive.
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// The returned reference holds only until the same table grows again.
template <class T>
T& grownAt(std::vector<T>& table, size_t slot) {
    if (slot >= table.size()) table.resize(std::max(slot + 1, 2 * table.size()));
    return table[slot];
}

}  // namespace

GridLineIndex::Measure& GridLineIndex::measureAt(int j) {
    return j <= 0 ? grownAt(nonPositiveMeasures_, static_cast<size_t>(-static_cast<long long>(j)))
                  : grownAt(positiveMeasures_, static_cast<size_t>(j));
}

const GridLineIndex::Measure& GridLineIndex::measureAt(int j) const {
    // Slots past the end read as unusable, so indexOf can walk a whole run without checking the
    // table's size.
    static const Measure none;
    const std::vector<Measure>& table = j <= 0 ? nonPositiveMeasures_ : positiveMeasures_;
    const size_t slot = static_cast<size_t>(j <= 0 ? -static_cast<long long>(j) : j);
    return slot < table.size() ? table[slot] : none;
}

GridLineIndex::Run& GridLineIndex::runOf(int j) {
    const int key = floorDiv(j, kRun);
    return key >= 0 ? grownAt(upperRuns_, static_cast<size_t>(key))
                    : grownAt(lowerRuns_, static_cast<size_t>(-key - 1));
}

void GridLineIndex::remeasure(int from, int to) {
    from = std::max(from, -negativeExtent_);
    to = std::min(to, positiveExtent_);
    for (int j = from; j <= to; ++j) {
        const GridLine* own = line(j);
        Measure& m = measureAt(j);
        m.usable = own && own->hasValidPlane();
        if (m.usable) m.plane = measuringPlane(j, *own);
    }
    for (int run = floorDiv(from, kRun); run <= floorDiv(to, kRun); ++run)
        rebound(run);
}

// Rebuilds the bound from all lines of the run, since a replaced plane may have been the one that
// set an extreme.
void GridLineIndex::rebound(int run) {
    Run bound;
    bound.lowOffset = std::numeric_limits<double>::infinity();
    bound.highOffset = -std::numeric_limits<double>::infinity();
    for (int j = run * kRun; j < (run + 1) * kRun; ++j) {
        const Measure& m = measureAt(j);
        if (!m.usable) continue;
        const double offset = m.plane.signedDistance(reference_);
        bound.lowOffset = std::min(bound.lowOffset, offset);
        bound.highOffset = std::max(bound.highOffset, offset);
        bound.stray = std::max(bound.stray, (m.plane.normal() - indexDirection_).length());
        ++bound.usable;
    }
    runOf(run * kRun) = bound;
}

void GridLineIndex::add(int point, int index, bool refit) {
    // The offsets in every run's bound are taken at this point, so it is set once and must not
    // move while bounds are kept.
    if (!hasReference_) {
        points_->get(point, reference_);
        hasReference_ = true;
    }
    // The range is widened first because remeasure clamps to it.
    negativeExtent_ = std::max(negativeExtent_, -index);
    positiveExtent_ = std::max(positiveExtent_, index);
    line(index)->add(point, refit);
    // Lines up to three away may borrow this line's normal, so their measuring planes can change
    // too.
    remeasure(index - 3, index + 3);
}

void GridLineIndex::refitAll() {
    for (auto& entry : positive_)
        if (entry) entry->refit();
    for (auto& entry : nonPositive_)
        if (entry) entry->refit();
    // Waits until every line is refitted, as a weak line's measuring plane may depend on a
    // neighbour's new support and normal.
    remeasure(-negativeExtent_, positiveExtent_);
}

Plane GridLineIndex::measuringPlane(int j, const GridLine& own) const {
    if (own.support() >= 40.0) return own.plane();
    for (int step = 1; step <= 3; ++step) {
        for (int other : {j - step, j + step}) {
            const GridLine* near = line(other);
            if (near && near->support() > 2.0 * own.support())
                return Plane(near->plane().normal(),
                             dotProduct(near->plane().normal(), own.centroid()));
        }
    }
    return own.plane();
}

int GridLineIndex::indexOf(int point, int* gap, double* residual) const {
    NaxVector x(0.0, 0.0, 0.0);
    points_->get(point, x);
    // Every run's bound on |offset| of its lines, in spacings: a plane's
    // signed distance of x is (d . delta) + (n - d) . delta + its offset at
    // the reference, delta = x - reference.
    const NaxVector delta = x - reference_;
    const double along = dotProduct(indexDirection_, delta);
    const double reach = delta.length();
    struct Candidate {
        double bound;
        int run;
    };
    std::vector<Candidate> runs;
    auto consider = [&](const Run& r, int run) {
        if (r.usable == 0) return;
        const double low = along + r.lowOffset - r.stray * reach;
        const double high = along + r.highOffset + r.stray * reach;
        // With along 5, offsets from -40 to -9 and no stray, the range is -35 to -4 and the
        // nearest distance 4. A range that holds 0 gives 0, since a plane of the run may pass
        // through the point.
        const double nearest = low > 0.0 ? low : (high < 0.0 ? -high : 0.0);
        runs.push_back({nearest / spacing_, run});
    };
    for (size_t k = 0; k < upperRuns_.size(); ++k)
        consider(upperRuns_[k], static_cast<int>(k));
    for (size_t k = 0; k < lowerRuns_.size(); ++k)
        consider(lowerRuns_[k], -static_cast<int>(k) - 1);
    std::sort(runs.begin(), runs.end(), [](const Candidate& a, const Candidate& b) {
        return a.bound < b.bound || (a.bound == b.bound && a.run < b.run);
    });
    // A margin for the rounding of the bound's terms.
    const double margin = 1e-9 * (1.0 + (reach + reference_.length() + x.length()) / spacing_);

    double best = std::numeric_limits<double>::infinity();
    int bestIndex = 0;
    double c = 0.0;
    for (const Candidate& candidate : runs) {
        // The runs are in order of bound, so the later ones can be skipped as well. A bound equal
        // to best is still measured, because a lower index may tie.
        if (candidate.bound > best + margin) break;
        for (int j = candidate.run * kRun; j < (candidate.run + 1) * kRun; ++j) {
            const Measure& m = measureAt(j);
            if (!m.usable) continue;
            const double o = m.plane.signedDistance(x) / spacing_;
            const double size = std::fabs(o);
            if (size < best || (size == best && j < bestIndex)) {
                best = size;
                bestIndex = j;
                c = j + o;
            }
        }
    }
    const double rounded = std::trunc(std::fabs(c) + 0.5);
    const int result =
        static_cast<int>(std::clamp(c < 0.0 ? -rounded : rounded, -2147483647.0, 2147483647.0));
    if (gap) *gap = std::abs(result - bestIndex);
    if (residual) *residual = result - c;
    return result;
}
