/*
 * Tests the quad of each saved grid point against the angle, stretch and length limits and clears
 * the failing points from the scan's valid mask. setScan comes first: it keeps a pointer to that
 * mask and saves a copy. apply reloads the copy, takes the measures from a fresh walk or from the
 * store that precompute fills, removes points and, with refinement, puts enclosed regions back.
 * commit turns the current result into the saved state; restore goes back to the saved state.
 */
#include "grid/grid_angle_filter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "data/grid/inax_grid_array.h"
#include "data/points/ireal_p_array.h"
#include "frame/query_context.h"
#include "host_api/igrid_locator_calculator.h"
#include "host_api/inax_grid_locator.h"
#include "host_api/iscan.h"

namespace {

double cos2(double angle) {
    const double c = std::cos(angle);
    return c * c;
}

bool planarLocators(IScan& scan) {
    INaxGridLocator* first = scan.locator();
    INaxGridLocator* second = scan.secondLocator();
    return first && second && first->kind() == INaxGridLocator::kPlanar &&
           second->kind() == INaxGridLocator::kPlanar;
}

}  // namespace

Grid_AngleFilter::Grid_AngleFilter() = default;
Grid_AngleFilter::~Grid_AngleFilter() = default;

bool Grid_AngleFilter::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_AngleFilter*>(this),
                              IGrid_AngleFilter::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_AngleFilter::setScan(INaxUnknown* scan, bool precompute) {
    // A bound filter refuses another scan before any of its settings change.
    if (scan_) return false;
    precompute_ = precompute;
    if (!bindScan(scan)) return false;
    // The pointer lets apply and restore edit the mask in place; the copy is the state they start
    // from.
    validMaskPtr_ = scan_->validPoints();
    savedMask_ = *validMaskPtr_;
    if (!scan_->hasLocator(INaxGridLocator::kPlanar)) {
        IPtr<IGrid_LocatorCalculator> calculator = newHostObject<IGrid_LocatorCalculator>();
        // The outcome is not checked, because walkQuads asks the locators again and falls back to
        // a direction per point.
        if (calculator && calculator->setScan(scan_)) calculator->compute(INaxGridLocator::kPlanar);
    }
    if (scan_->scanType() == IScan::kFromCentre) {
        viewDir_ = NaxVector(1, 0, 0);
    } else {
        NaxVector columnAxis, rowAxis;
        if (gridUtil_) gridUtil_->scanAxes(columnAxis, rowAxis);
        viewDir_ = columnAxis.cross(rowAxis).normalized();
    }
    takeScanProgress();
    return true;
}

bool Grid_AngleFilter::setAngle(double angle, bool refine) {
    // Used from the next apply on. Kept measures do not depend on the angle, so they stay usable.
    maxAngle_ = angle;
    refine_ = refine;
    return refine;
}

const NaxVector* Grid_AngleFilter::unboundDirection() {
    static const NaxVector kZero;
    return &kZero;
}

const NaxVector* Grid_AngleFilter::viewDirection() {
    return scan_ ? &viewDir_ : unboundDirection();
}

Grid_AngleFilter::Measures Grid_AngleFilter::measureQuad(INaxGridIter& window, int i, bool planar) {
    const int length = window.rowLength();
    const int* row1 = window.row(1);
    const int* row0 = window.row(0);
    const bool next = i + 1 < length;
    // Window row 1 is the point's own row and row 0 the one after it. A 0 stands for a missing
    // corner, as for the two next-column corners in the last column.
    const int corners[4] = {row1[i], next ? row1[i + 1] : 0, next ? row0[i + 1] : 0, row0[i]};
    double xyz[4][3];
    for (int k = 0; k < 4; ++k)
        if (corners[k] > 0) points_->getDoubles(corners[k], xyz[k]);

    // One direction, taken at corner 0 when it is not common to the scan, serves all four edges.
    NaxVector d = viewDir_;
    if (!planar) {
        if (scan_->scanType() == IScan::kFromCentre) {
            d = (NaxVector(xyz[0][0], xyz[0][1], xyz[0][2]) - scan_->centre()).normalized();
        } else {
            const NaxGridPoint cell = grid_->at(corners[0]);
            scan_->viewDirection(d, cell.row, cell.col);
        }
    }
    Measures m;
    // No squared length is negative, so largest still at -1 after the loop means that no edge
    // counted.
    double largest = -1, smallest = DBL_MAX, c2 = 0;
    for (int k = 0; k < 4; ++k) {
        // The mask wraps the index: k = 3 joins corner 3 back to corner 0.
        const int a = k, b = (k + 1) & 3;
        // An edge counts only when both its corners hold a point.
        if (corners[a] <= 0 || corners[b] <= 0) continue;
        // The edge from the corners' own positions, held as floats: the
        // same wherever the scan sits.
        const float e[3] = {static_cast<float>(xyz[b][0] - xyz[a][0]),
                            static_cast<float>(xyz[b][1] - xyz[a][1]),
                            static_cast<float>(xyz[b][2] - xyz[a][2])};
        const double e2 = double(e[0]) * e[0] + double(e[1]) * e[1] + double(e[2]) * e[2];
        largest = std::max(largest, e2);
        smallest = std::min(smallest, e2);
        // A zero-length edge has no direction and is left out of the cosine, yet it has already
        // set smallest to 0 and so drives the ratio to FLT_MAX.
        if (e2 > 0) {
            const double dot = e[0] * d.x + e[1] * d.y + e[2] * d.z;
            c2 = std::max(c2, dot * dot / e2);
        }
    }
    if (largest < 0) return m;  // no edge counts: no measure
    m.cos2 = static_cast<float>(c2);
    // Shortest and longest edges of 1 and 3 give sqrt(9 / 1) = 3.
    m.ratio = smallest > 0 ? static_cast<float>(std::sqrt(largest / smallest)) : FLT_MAX;
    m.longest = static_cast<float>(std::sqrt(largest));
    return m;
}

template <class F>
bool Grid_AngleFilter::walkQuads(F f) {
    GridWalk window(grid_, &savedMask_, 2);
    // False is kept for a cancelled report, so a grid that cannot be walked counts as finished,
    // with f never called.
    if (!window.ok()) return true;
    const bool planar = planarLocators(*scan_);
    const int rows = std::max(grid_->rowCount(), 1);
    int done = 0;
    for (window->begin(0); !window->atEnd(0); window->next(1)) {
        if (++done % kReportRows == 0 && !reportFraction(static_cast<float>(done) / rows))
            return false;
        const int length = window->rowLength();
        const int* row1 = window->row(1);
        for (int i = 0; i < length; ++i)
            if (window->isValid(i, 1)) f(row1[i], measureQuad(*window, i, planar));
    }
    return true;
}

bool Grid_AngleFilter::precompute() {
    // The store is indexed by point number, so its size follows the highest valid point, not the
    // number of points.
    int highest = validMaskPtr_->prevSet(validMaskPtr_->lastIndex() + 1);
    measures_ = std::make_unique<MeasureStore>(std::max(highest, 0) + 2);
    // The measures of the points valid now (on a first run: the saved ones).
    const BitVector saved(savedMask_);
    // walkQuads reads savedMask_, so the valid points are lent to it for the walk; the saved ones
    // must come back even after a cancel.
    savedMask_ = *validMaskPtr_;
    const bool done = walkQuads([&](int p, const Measures& m) {
        measures_->set(p, FloatPoint(m.cos2, m.ratio, m.longest));
    });
    savedMask_ = saved;
    // apply tests only whether a store exists, so a partial one would pass for complete. Dropping
    // it makes the next run measure again.
    if (!done) measures_.reset();
    return done;
}

bool Grid_AngleFilter::removes(const Measures& m, double t1) const {
    // longest keeps its default of -1 when no edge counted, and such a point passes whatever the
    // thresholds are.
    if (m.longest < 0) return false;
    return (t1 >= 0 && m.cos2 > t1) || (maxEdgeRatio_ >= 0 && m.ratio > maxEdgeRatio_) ||
           (maxEdgeLength_ >= 0 && m.longest > maxEdgeLength_);
}

bool Grid_AngleFilter::apply() {
    if (!scan_) return false;
    beginReport();
    // Measuring waits for the first run; later runs reuse the store and only compare thresholds.
    if (precompute_ && !measures_ && !precompute()) {
        endReport();
        return false;
    }
    const double halfPi = std::numbers::pi / 2;
    // An angle of pi/6 gives cos^2(pi/3) = 0.25, so an edge within 60 degrees of the viewing line
    // fails.
    const double t1 = maxAngle_ >= 0 ? cos2(halfPi - maxAngle_) : -1;
    // The angle here is halfway between maxAngle_ and pi/2: for pi/6 it is pi/3, which gives t2 =
    // cos^2(pi/6) = 0.75.
    const double t2 = cos2(halfPi - (maxAngle_ + halfPi) * 0.5);
    // Every run starts from the saved points; changed_ keeps the old ones.
    changed_.swap(*validMaskPtr_);
    *validMaskPtr_ = savedMask_;
    const bool refine = refine_ && t1 >= 0;
    BitVector removed, strong;
    bool finished = true;
    if (measures_) {
        const int points = std::max(savedMask_.getNumSet(), 1);
        int seen = 0;
        // The callback returns false both past the end of the store and on a cancelled report.
        // isAborted tells them apart, so that running off the store still counts as finished.
        finished = savedMask_.forEachMember(1, [&](int p) {
            if (p >= measures_->size()) return false;
            if (++seen % kReportPoints == 0 && !reportFraction(static_cast<float>(seen) / points))
                return false;
            const FloatPoint v = measures_->get(p);
            if (removes({v.x, v.y, v.z}, t1)) removed.set(p);
            return true;
        }) || !isAborted();
    } else {
        finished = walkQuads([&](int p, const Measures& m) {
            if (removes(m, t1)) removed.set(p);
            // Without a store the measures are gone after the walk, so strong points are noted now
            // for the refinement.
            if (refine && m.longest >= 0 && m.cos2 > t2) strong.set(p);
        });
    }
    if (!finished) {
        // Cancelled: the valid points go back to what they were.
        changed_.swap(*validMaskPtr_);
        // The swap left the reloaded mask in changed_; it is emptied because the run changed
        // nothing.
        changed_.clearAll();
        endReport();
        return false;
    }
    validMaskPtr_->andNot(removed);
    if (refine) {
        IPtr<INaxGridUtil> util = freshGridUtil(&removed);
        BitVector region;
        IterStack<int> loop;
        // Each pass settles one whole region and takes it out of removed. Without a grid utility
        // no region is put back.
        for (int seed = removed.nextSet(0); util && seed > 0; seed = removed.nextSet(0)) {
            util->regionInMask(seed, region);
            bool holdsStrong = false;
            region.forEachMember(1, [&](int p) {
                if (measures_) {
                    const FloatPoint v = p < measures_->size() ? measures_->get(p) : FloatPoint();
                    holdsStrong = v.z >= 0 && v.x > t2;
                } else {
                    holdsStrong = strong.isSet(p);
                }
                // Returning false ends the visit at the first strong point, as one is enough to
                // keep the region out.
                return !holdsStrong;
            });
            if (!holdsStrong) {
                util->traceLoop(seed * 8, loop);
                // An empty loop does not count as enclosed. The stack is read from index 1 up to
                // its count.
                bool enclosed = loop.count() > 0;
                for (int k = 1; k <= loop.count() && enclosed; ++k) {
                    int paired = 0;
                    // An edge answered with itself has no partner across, and one such edge leaves
                    // the region removed.
                    enclosed = *scan_->pairedEdge(&paired, loop[k]) != loop[k];
                }
                if (enclosed) *validMaskPtr_ |= region;
            }
            removed.andNot(region);
            // Clearing the seed by itself guarantees progress even if the region does not contain
            // it.
            removed.clear(seed);
        }
        scan_->validityChanged();
    }
    // changed_ has held the mask from before the run since the swap. Before {1, 2, 3} and after
    // {1, 3, 4}, the exclusive-or leaves {2, 4}.
    changed_ ^= *validMaskPtr_;
    endReport();
    return true;
}

void Grid_AngleFilter::commit(int flag, BitVector* removedOut) {
    if (!scan_) return;
    // Saved minus valid leaves just the points taken out, so savedMask_ serves as the argument
    // before it is reloaded.
    savedMask_.andNot(*validMaskPtr_);
    scan_->markPoints(savedMask_, flag, removedOut);
    // The points in force are the ones later runs and restores start from.
    savedMask_ = *validMaskPtr_;
}

void Grid_AngleFilter::restore() {
    if (!scan_) return;
    scan_->validityChanged();
    *validMaskPtr_ = savedMask_;
}
