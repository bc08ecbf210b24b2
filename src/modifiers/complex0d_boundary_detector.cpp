/*
 * Finds the points on the border of a point set, either by walking its scan lines or by testing
 * each point's neighbourhood for an empty sector. setInput has to succeed first: it fixes the
 * mode, which the other operations read from whether lineUtil_ is set, and builds the octree and
 * radii only for cloud mode. detect rewrites the selection, pickBoundary edits it from a region,
 * growSelection widens it and restoreSelection returns to the starting one. All of them write to
 * the one BitVector that selection() answers. In cloud mode detect spreads isBoundaryPoint over
 * pool workers and unites their private results afterwards.
 */
#include "modifiers/complex0d_boundary_detector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_general_point_selection.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "host_api/iscan_line_util.h"
#include "modifiers/host_object.h"
#include "modifiers/octree_components.h"
#include "runtime/distance_info.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"

namespace {

constexpr double kTwoPi = 2.0 * 3.14159265358979323846;
// The line the worker's range check is reported with.
constexpr int kLineRange = 5688;
// Tested points between progress reports of a worker.
constexpr int kReportEvery = 1000;
// Neighbourhood sizes of the test.
constexpr int kEnoughNear = 30;
constexpr int kFewest = 8;
// Compared with the number of angles, which leaves out the tested point itself; the two sizes
// above are compared with the count that centre answers.
constexpr int kFewAngles = 10;

// Calls f(point) for every point of every line of the walk, with the
// line's point numbers in line order.
template <class F>
void forEachLine(IScanLineUtil& lines, F f) {
    std::vector<int> points;
    const int count = lines.lineCount();
    for (int i = 1; i <= count; ++i) {
        IScanLineRecord* line = lines.line(i);
        if (!line) continue;
        points.clear();
        // The line record counts its points from 1 and the vector from 0, so point j of the line
        // is points[j - 1].
        for (int j = 1; j <= line->pointCount(); ++j)
            points.push_back(line->pointIndex(j));
        f(*line, points);
    }
}

}  // namespace

// ---- worker ----------------------------------------------------------------------

Complex0D_BoundaryDetector_ApplyThread::Complex0D_BoundaryDetector_ApplyThread(
    Complex0D_BoundaryDetector& detector, int pointCount, int first, int stop, int idxFirst,
    int idxLast)
    : detector_(detector),
      result_(pointCount),
      first_(first),
      stop_(stop),
      idxFirst_(idxFirst),
      idxLast_(idxLast) {
    result_.load();
    if (!(0 <= idxFirst_ && idxFirst_ <= idxLast_))
        naxAssert("(0 <= idxFirst_) && (idxFirst_ <= idxLast_)", Complex0D_Modifier::kSource,
                  kLineRange);
}

// Ends at the first of three events: the walk reaches stop_, the run's share of points is done, or
// a progress report answers false. An early return marks nothing.
void Complex0D_BoundaryDetector_ApplyThread::run() {
    if (idxFirst_ >= idxLast_ || first_ < 0) return;
    IOctree* octree = detector_.octree();
    const BitVector* working = detector_.workingSelection();
    if (!octree || !working) return;
    // isBoundaryPoint sets the radius anew before it centres, so the tests do not depend on the
    // one passed here.
    IPtr<IPtNbhd> nbhd(octree->newPointNeighbourhood(detector_.radius(2)));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    if (!nbhd || !fitter) return;
    // fitPlane is handed no points, so the fitter must be bound to the very neighbourhood that
    // isBoundaryPoint centres.
    fitter->bind(nbhd.get());
    std::vector<double> angles;
    angles.reserve(20);
    const int total = idxLast_ - idxFirst_;
    int done = 0;
    working->forEachMember(first_, [&](int a) {
        if (a == stop_) return false;
        if (detector_.isBoundaryPoint(a, *nbhd, *fitter, angles)) result_.set(a);
        ++done;
        if (done % kReportEvery == 0 && !reportProgress(done, total)) return false;
        // Stops right after the last point of the share: ordinals 250 to 500 give 250 tests. This
        // also ends a run whose stop_ is -1, which no member equals.
        return done < total;
    });
}

// ---- detector --------------------------------------------------------------------

Complex0D_BoundaryDetector::Complex0D_BoundaryDetector()
    : initialSelection_(10), ownSelection_(10) {}

Complex0D_BoundaryDetector::~Complex0D_BoundaryDetector() = default;

// Tries the class name, then the detector's interface, then the base class, and stops at the first
// match. Each cast picks the matching base part, whose address may differ from `this` under
// virtual inheritance.
bool Complex0D_BoundaryDetector::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_BoundaryDetector*>(this),
                              IComplex0D_BoundaryDetector::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

// Takes one input per object: once input_ is set, a further call answers false and changes
// nothing.
bool Complex0D_BoundaryDetector::setInput(IComplex0D* pointSet, BitVector* selection) {
    if (input_ || !pointSet) return false;
    QueryCast<IComplex0D> set(pointSet);
    if (!set) return false;
    input_ = set.get();
    reloadInput();
    if (auxiliary_) {
        lineUtil_ = newHostObject<IScanLineUtil>();
        // A walker that cannot bind is given up, so that the null lineUtil_ leads into cloud mode
        // below.
        if (lineUtil_ && !lineUtil_->bind(input_, nullptr)) lineUtil_.release();
    }
    if (!lineUtil_) {
        buildOctree();
        // Scale indices count from 0, so 30 belongs to index 1 and 60 to index 2, the two that
        // isBoundaryPoint uses.
        setRadiiFromCounts(5, 30, 60, 120);
    }
    userSelection_ = selection;
    outUserSelection_ = selection;
    // Must follow the assignment of outUserSelection_, which decides what selection() answers.
    // `this->` is needed because the parameter hides the method.
    initialSelection_ = this->selection();
    changed_ = false;
    return true;
}

// Answers 0 without an octree or a positive scale, which also avoids a division by zero. A radius
// of 512 at unit scale 0.5 gives 512 / 512 = 1.
double Complex0D_BoundaryDetector::modelRadius(int scaleIndex) const {
    const double scale = octree_ ? octree_->unitScale() : 0.0;
    return scale > 0.0 ? radius(scaleIndex) / (1024.0 * scale) : 0.0;
}

// Appends the two smallest angles plus a full turn, so that the gap across the wrap is measured
// like the others; the caller's vector comes back sorted and two entries longer. Angles 0, 90, 180
// and 270 degrees leave gaps of 90 and answer false; without 270 the gap from 180 to 360 answers
// true. A single angle leaves a full turn; none at all answers false.
bool Complex0D_BoundaryDetector::hasWideGap(std::vector<double>& angles) {
    const size_t k = angles.size();
    if (k == 0) return false;
    std::sort(angles.begin(), angles.end());
    const double first = angles[0];
    const double second = k > 1 ? angles[1] : angles[0];
    angles.push_back(first + kTwoPi);
    angles.push_back(second + kTwoPi);
    // gap(i) = angles[i] - angles[i - 1], i = 1..k + 1.
    auto gap = [&](size_t i) { return angles[i] - angles[i - 1]; };
    double largest = -1.0;
    if (k <= static_cast<size_t>(kFewAngles)) {
        for (size_t i = 1; i <= k; ++i)
            largest = std::max(largest, gap(i));
    } else {
        // The last pair, i = k, reaches across the wrap to the second appended angle. A stray
        // neighbour halfway through a 160 degree gap leaves two gaps of 80, but their sum still
        // passes the limit of 117.
        for (size_t i = 1; i <= k; ++i)
            largest = std::max(largest, gap(i) + gap(i + 1));
    }
    return largest > kGapLimit;
}

bool Complex0D_BoundaryDetector::isBoundaryPoint(int a, IPtNbhd& nbhd, INbhd& fitter,
                                                 std::vector<double>& angles) const {
    // Set on each call, since the previous point may have left the wider radius in place.
    nbhd.setRadius(modelRadius(1));
    int count = nbhd.centre(a);
    if (count < kEnoughNear) {
        nbhd.setRadius(modelRadius(2));
        count = nbhd.centre(a);
    }
    if (count < kFewest) return true;
    Plane plane;
    if (!fitter.fitPlane(plane, 0)) return true;
    NaxVector e1, e2;
    if (!plane.normal().perpendicularBasis(e1, e2)) return true;
    const NaxVector centre = inPoints_->point(a);
    angles.clear();
    for (int j = 1; j <= count; ++j) {
        const int m = nbhd.member(j);
        if (m == a) continue;
        const NaxVector v = inPoints_->point(m) - centre;
        // The offset needs no projection into the plane: its part along the normal adds nothing to
        // either dot product.
        angles.push_back(std::atan2(dotProduct(v, e2), dotProduct(v, e1)));
    }
    return hasWideGap(angles);
}

void Complex0D_BoundaryDetector::detectLines(BitVector& result) {
    forEachLine(*lineUtil_, [&](IScanLineRecord& line, const std::vector<int>& points) {
        const int n = static_cast<int>(points.size());
        // Needed before front() and back() below, which an empty vector does not have.
        if (n == 0) return;
        DistanceInfo steps;
        for (int j = 2; j <= n; ++j)
            steps.add((line.point(j) - line.point(j - 1)).length());
        // Nine steps of 1 and one of 11 have mean 2 and deviation about 3, so the limit is about
        // 10 and only the long step is marked.
        const double limit = 2.0 * (steps.average() + steps.stdDev());
        for (int j = 2; j <= n; ++j) {
            if ((line.point(j) - line.point(j - 1)).length() > limit) {
                result.set(points[static_cast<size_t>(j - 2)]);
                result.set(points[static_cast<size_t>(j - 1)]);
            }
        }
        // A line of one point has no steps, and that point is marked as both ends.
        result.set(points.front());
        result.set(points.back());
    });
}

bool Complex0D_BoundaryDetector::detectCloud(BitVector& result, bool checkCancel) {
    if (!octree_ || !workingSelection_ || !inPoints_) return true;
    const int workers = std::clamp(lumThreadCount(), 1, kMaxThreads);
    // One entry more than workers, as worker k runs from entry k up to entry k + 1.
    int first[kMaxThreads + 1];
    int ordinal[kMaxThreads + 1];
    if (!workingSelection_->partition(workers, first, ordinal)) return true;
    NaxThreadPool pool(workers, false);
    pool.setProgress(*this);
    pool.setCheckCancel(checkCancel);
    const int n = inPoints_->size();
    // Kept to read the results while the pool is still in scope; this function does not delete the
    // workers.
    std::vector<Complex0D_BoundaryDetector_ApplyThread*> runs;
    for (int k = 0; k < workers; ++k) {
        auto* run = new Complex0D_BoundaryDetector_ApplyThread(*this, n, first[k], first[k + 1],
                                                               ordinal[k], ordinal[k + 1]);
        runs.push_back(run);
        pool.setWorker(k, run);
    }
    pool.run(lumThreadCount());
    if (pool.isAborted()) return false;
    for (const Complex0D_BoundaryDetector_ApplyThread* run : runs)
        result |= run->result();
    // Has to wait for the union: a fragment split between two workers as 15 and 15 points would be
    // dropped in halves, though its 30 points should stay.
    dropSmallFragments(result);
    return true;
}

void Complex0D_BoundaryDetector::dropSmallFragments(BitVector& result) {
    if (!octree_) return;
    OctreeComponents fragments(octree_.get(), &result, 4, 0);
    const int count = fragments.findAll();
    for (int c = 1; c <= count; ++c) {
        const BitVector* fragment = fragments.component(c);
        if (fragment && fragment->getNumSet() <= kSmallestFragment) result.andNot(*fragment);
    }
}

bool Complex0D_BoundaryDetector::detect(BitVector* out, bool checkCancel) {
    if (!input_) return false;
    BitVector& result = selection();
    const BitVector before(result);
    result.clearAll();
    if (lineUtil_) {
        detectLines(result);
    } else if (!detectCloud(result, checkCancel)) {
        // A cancelled detection leaves the selection as it was.
        result = before;
        return false;
    }
    if (out) *out = result;
    endReport();
    // Compares contents, so a detection that finds the same points again counts as no change.
    changed_ = !result.isEqual(before);
    return true;
}

void Complex0D_BoundaryDetector::pickBoundary(INaxUnknown* region) {
    if (!input_) return;
    changed_ = false;
    QueryCast<INaxGeneralPointSelection> area(region);
    if (!area || !workingSelection_ || !inPoints_) return;
    BitVector& result = selection();
    BitVector visited(10);
    std::vector<int> stack;
    workingSelection_->forEachMember(0, [&](int i) {
        const NaxVector p = inPoints_->point(i);
        if (area->contains(p.x, p.y, p.z)) {
            visited.set(i);
            stack.push_back(i);
        }
        return true;
    });
    // Removal takes out every selected point inside the region without a boundary test.
    if (area->mode() == INaxGeneralPointSelection::kRemove) {
        if (visited.isDisjoint(result)) return;
        result.andNot(visited);
        changed_ = true;
        return;
    }
    // Boundary points reached from the seeds along neighbouring boundary
    // points; line mode has no neighbourhoods to walk.
    if (lineUtil_ || !octree_) return;
    IPtr<IPtNbhd> nbhd(octree_->newPointNeighbourhood(radius(2)));
    IPtr<INbhd> fitter = newHostObject<INbhd>();
    if (!nbhd || !fitter) return;
    fitter->bind(nbhd.get());
    std::vector<double> angles;
    while (!stack.empty()) {
        const int a = stack.back();
        stack.pop_back();
        // Only boundary points pass the walk on, so it follows the border and does not spread into
        // the interior.
        if (!isBoundaryPoint(a, *nbhd, *fitter, angles)) continue;
        if (!result.testAndSet(a)) changed_ = true;
        // Reuses the neighbourhood that the test just centred on a, at whichever radius it settled
        // on.
        const int count = nbhd->count();
        for (int j = 1; j <= count; ++j) {
            const int m = nbhd->member(j);
            // Marking a point when it is pushed lets it enter the stack only once, so the walk
            // ends.
            if (!visited.testAndSet(m)) stack.push_back(m);
        }
    }
}

void Complex0D_BoundaryDetector::restoreSelection() {
    if (!input_) return;
    selection() = initialSelection_;
}

bool Complex0D_BoundaryDetector::growSelection(int, int nearestOnly) {
    if (!input_) return false;
    BitVector& result = selection();
    // Growth reads this copy while it writes `result`, so one call adds one ring of neighbours and
    // added points do not spread further.
    const BitVector before(result);
    if (lineUtil_) {
        forEachLine(*lineUtil_, [&](IScanLineRecord&, const std::vector<int>& points) {
            const size_t n = points.size();
            std::vector<int> grown;
            for (size_t j = 0; j < n; ++j) {
                // At either end of a line the point stands in for its missing neighbour. With
                // points 7, 8, 9 and only 8 selected, 7 and 9 are added.
                const int previous = points[j == 0 ? 0 : j - 1];
                const int next = points[j + 1 == n ? n - 1 : j + 1];
                if (before.isSet(previous) || before.isSet(next)) grown.push_back(points[j]);
            }
            for (int g : grown)
                result.set(g);
        });
    } else if (octree_) {
        IPtr<IPtNbhd> nbhd(octree_->newPointNeighbourhood(radius(1)));
        if (!nbhd) return false;
        const int total = before.getNumSet();
        int done = 0;
        bool cancelled = false;
        before.forEachMember(0, [&](int s) {
            if (++done % kGrowReportEvery == 0 &&
                !reportFraction(static_cast<float>(done) / static_cast<float>(total))) {
                cancelled = true;
                return false;
            }
            nbhd->centre(s);
            if (nearestOnly > 0) nbhd->keepNearest(6, DBL_MAX, nullptr);
            // Read after keepNearest, which can leave fewer members than centre found.
            const int count = nbhd->count();
            for (int j = 1; j <= count; ++j)
                result.set(nbhd->member(j));
            return true;
        });
        if (cancelled) {
            // A cancelled growth leaves the selection as it was.
            result = before;
            return false;
        }
    }
    return !result.isEqual(before);
}
