/*
 * Smooths an ordered scan by moving points along their viewing rays towards a surface fitted to
 * their grid neighbours. A run first takes back any applied displacement, computes one depth per
 * point, and lets pool workers fit rows in chunks, writing raw results into plain vectors. The
 * calling thread then drops outliers and stores the rest. Positions move only in a separate apply
 * step, which remembers its limit and scale so that the next run or apply can reverse it. Binding
 * a scan must come first.
 */
#include "grid/grid_smoother.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "data/points/ireal_p_array.h"
#include "data/points/local_origin.h"
#include "frame/query_context.h"
#include "grid/grid_smoother_scheme.h"
#include "grid/grid_window_neighbourhood.h"
#include "host_api/iscan.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_critical_section.h"
#include "runtime/nax_thread_pool.h"

// One worker of a run: takes chunks of rows from the shared counter and
// writes the displacements of the points of those rows (each point is
// written by the worker of its row only).
class Grid_Smoother_Thread : public NaxThreadPoolWorker {
public:
    struct Shared {
        int* nextRow;              // the next row to hand out (relative)
        NaxCriticalSection* lock;  // guards nextRow
        const double* depth;       // per point: ray direction . position
        float* displacement;       // per point: the computed displacement
        // Bytes, so that workers can write neighbouring points without sharing a memory location.
        uint8_t* smoothed;         // per point: 1 once smoothed
    };

    Grid_Smoother_Thread(Grid_Smoother* smoother, Grid_Smoother_Scheme* scheme, int rowCount,
                         int chunk, const Shared& shared)
        : smoother_(smoother),
          scheme_(scheme),
          rowCount_(rowCount),
          chunk_(chunk),
          shared_(shared) {}

    void run() override;

private:
    // The first row of the next chunk; rowCount_ or more when none is left.
    int takeChunk();

    Grid_Smoother* smoother_;
    // Owned by the worker: begin, add and evaluate build up one point's fit in it, so workers
    // cannot share a scheme.
    std::unique_ptr<Grid_Smoother_Scheme> scheme_;
    int rowCount_;
    int chunk_;
    Shared shared_;
};

// The counter may run past the end: with 101 rows and chunks of 5 the last chunk starts at 100 and
// is cut to one row by run, and the next call returns 105, which ends the loop.
int Grid_Smoother_Thread::takeChunk() {
    std::lock_guard<NaxCriticalSection> hold(*shared_.lock);
    const int first = *shared_.nextRow;
    *shared_.nextRow += chunk_;
    return first;
}

void Grid_Smoother_Thread::run() {
    Grid_Smoother& s = *smoother_;
    const int a = s.radius_;
    GridWalk window(s.grid_, s.valid_, 2 * a + 1);
    if (!window.ok()) return;
    GridWindowNeighbourhood around(a);
    const bool selected = s.useSelection_;
    // Type 1 needs at least 5 collected neighbours, type 2 at least 7; points with fewer keep a
    // zero result.
    const int fewest = 2 * s.type_ + 3;
    const double clamp = s.clampDistance_;
    // Reports (and so asks for a cancel) every kReportPoints centre cells,
    // holes and points left out included (a point with too few neighbours
    // costs its gathering all the same): a report by rows came a second or
    // more apart on wide scans with a large window.
    constexpr int kReportPoints = 1024;
    int sinceReport = 0;
    for (int first = takeChunk(); first < rowCount_; first = takeChunk()) {
        const int last = std::min(first + chunk_, rowCount_);
        for (int r0 = first; r0 < last; ++r0) {
            // Puts the middle window row on the first grid row, then moves it to relative row r0.
            // Restarting for each row works wherever the chunk begins.
            window->begin(a);
            window->next(r0);
            around.setWindow(*window);
            const int length = window->rowLength();
            for (int i = 0; i < length; ++i) {
                if (++sinceReport >= kReportPoints) {
                    sinceReport = 0;
                    if (!reportProgress(r0, rowCount_)) return;
                }
                const int p = around.centrePoint(i);
                if (p <= 0) continue;
                // The selection limits which points are smoothed, not which neighbours feed the
                // fit.
                if (selected && !s.smoothSet_.isSet(p)) continue;
                if (around.collect(i) < fewest) continue;
                scheme_->begin();
                for (int k = 0; k < around.size(); ++k)
                    if (const int q = around.validPoint(k))
                        scheme_->add(around.columnOffset(k), around.rowOffset(k), shared_.depth[q]);
                // The result is the signed distance along the ray: a fitted depth of 10.2 against
                // the point's own 10.5 gives -0.3, which a clamp of 0.1 turns into -0.1. A NaN
                // passes the clamp test unchanged and is dropped later in smooth. Depths stay
                // fixed during the run, so the order of rows does not matter.
                double v = scheme_->evaluate() - shared_.depth[p];
                if (std::fabs(v) > clamp) v = v > 0 ? clamp : -clamp;
                shared_.displacement[p] = static_cast<float>(v);
                shared_.smoothed[p] = 1;
            }
        }
    }
}

Grid_Smoother::Grid_Smoother() : clampDistance_(DBL_MAX) {}
Grid_Smoother::~Grid_Smoother() = default;

bool Grid_Smoother::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Smoother*>(this),
                              IGrid_Smoother::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

// A null selection is accepted and means that the whole scan is smoothed.
bool Grid_Smoother::setScan(INaxUnknown* scan, BitVector* selection) {
    if (!bindScan(scan)) return false;
    selection_ = selection;
    useSelection_ = selectionGiven();
    const int n = points_ ? points_->size() : 0;
    displacement_.resize(n + 1, true);
    displacement_.clearAll();
    // Displacements of an earlier scan are forgotten here, so a later undo cannot apply them to
    // this one.
    appliedLimit_ = appliedScale_ = 0;
    spherical_ = scan_->scanType() == IScan::kFromCentre;
    if (spherical_) {
        viewDir_ = NaxVector();
        sphericalPoints_ = points_;
        ScannerFrame frame;
        scan_->scannerFrame(frame);
        centre_ = frame.position;
    } else {
        NaxVector columnAxis, rowAxis;
        if (gridUtil_) gridUtil_->scanAxes(columnAxis, rowAxis);
        // Perpendicular to both grid axes: one common direction for the points of a scan not taken
        // from a centre.
        viewDir_ = columnAxis.cross(rowAxis).normalized();
    }
    clampDistance_ = DBL_MAX;
    stats_ = std::make_unique<DistanceInfo>();
    return true;
}

NaxVector Grid_Smoother::rayDirection(int point) const {
    if (!sphericalPoints_) return viewDir_;
    NaxVector p;
    sphericalPoints_->get(point, p);
    return rayThrough(p);
}

// Moving a point along its ray from the centre leaves the ray's direction unchanged as long as the
// point does not cross the centre. This lets undoApplied recompute the ray from the moved
// position, exact up to rounding.
NaxVector Grid_Smoother::rayThrough(const NaxVector& position) const {
    return sphericalPoints_ ? (position - centre_).normalized() : viewDir_;
}

// An empty selection counts as none, so it smooths everything rather than nothing.
bool Grid_Smoother::selectionGiven() const {
    return selection_ && selection_->getNumSet() > 0;
}

void Grid_Smoother::apply(double limit, double scale) {
    if (scale == 0 || limit == 0 || !points_) return;
    const int n = std::min(points_->size(), displacement_.size() - 1);
    for (int i = 1; i <= n; ++i) {
        const double v = displacement_.get(i);
        if (v == 0 || std::fabs(v) > limit) continue;
        NaxVector p;
        points_->get(i, p);
        points_->set(i, p + rayThrough(p) * (v * scale));
    }
}

// Reusing the same limit picks the same points, and the negated scale moves them back. The
// displacements must still be those that were applied, so this has to run before they are
// overwritten. With nothing applied the scale is 0 and apply returns at once.
void Grid_Smoother::undoApplied() {
    appliedScale_ = -appliedScale_;
    apply(appliedLimit_, appliedScale_);
    appliedLimit_ = appliedScale_ = 0;
}

// Undoing first makes the scale absolute: a call with 1 followed by one with 0.5 leaves the points
// at half displacement.
void Grid_Smoother::applyDisplacements(double limit, double scale) {
    if (!scan_) return;
    undoApplied();
    appliedLimit_ = limit;
    appliedScale_ = scale;
    apply(limit, scale);
}

// Returns 1 when displacements were computed, and 0 for an empty scan or an aborted run. The new
// displacements are stored but not applied.
int Grid_Smoother::smooth(int radius, int type, double clampDistance) {
    if (!scan_ || !grid_ || !points_ || grid_->size() == 0 || points_->size() == 0) return 0;
    undoApplied();
    clampDistance_ = clampDistance;

    int workers = std::min(lumThreadCount(), kMaxWorkers);
    // Several workers run only when the scan and the displacements are fully in memory; otherwise
    // one does the work.
    if (workers >= 2 && (!pageIn() || !isResident())) workers = 1;
    grid_->buildIndex();
    const int rows = grid_->rowMax() - grid_->rowMin();  // R: rows 0 .. R are smoothed
    // About five chunks per worker even out rows of unequal cost: 200 rows and 4 workers give
    // chunks of 10. A chunk of 0 would never advance the shared counter, hence the minimum of 1.
    const int chunk = std::max(1, rows / (workers * 5));

    const int n = points_->size();
    displacement_.resize(n + 1, true);
    displacement_.loadAll(0);
    radius_ = std::max(radius, 0);
    type_ = type;
    useSelection_ = selectionGiven();
    if (useSelection_) scan_->pointsInMask(smoothSet_, *selection_, 0);

    // The depth of every point once, so the workers only read.
    const NaxVector from = sphericalPoints_ ? centre_ : localOrigin(*points_, nullptr);
    std::vector<double> depth(static_cast<size_t>(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        NaxVector p;
        points_->get(i, p);
        // For a scan from a centre this is the distance to it: an offset of (3, 4, 0) gives 5.
        // Otherwise it is the height along the common direction above a local origin.
        depth[static_cast<size_t>(i)] = dotProduct(rayThrough(p), p - from);
    }
    std::vector<float> computed(static_cast<size_t>(n) + 1, 0.0f);
    std::vector<uint8_t> smoothed(static_cast<size_t>(n) + 1, 0);
    int nextRow = 0;
    NaxCriticalSection lock;
    const Grid_Smoother_Thread::Shared shared{&nextRow, &lock, depth.data(), computed.data(),
                                              smoothed.data()};
    beginReport();
    bool aborted = false;
    {
        NaxThreadPool pool(workers, workers == 1);
        pool.setProgress(*this);
        pool.setCheckCancel(true);
        for (int w = 0; w < workers; ++w) {
            Grid_Smoother_Scheme* scheme =
                type == 1 ? static_cast<Grid_Smoother_Scheme*>(new Grid_Smoother_Linear(radius_))
                          : new Grid_Smoother_Quadric(radius_);
            pool.setWorker(w, new Grid_Smoother_Thread(this, scheme, rows + 1, chunk, shared));
        }
        pool.run(workers);
        aborted = pool.isAborted();
    }

    // Statistics in index order, so the threshold does not depend on how the
    // rows were shared out.
    stats_->reset();
    if (!aborted)
        for (int i = 1; i <= n; ++i) {
            const float v = computed[static_cast<size_t>(i)];
            // Points that were not smoothed are left out, since their zeros would pull the average
            // and the threshold down.
            if (smoothed[static_cast<size_t>(i)] && std::isfinite(v)) stats_->add(std::fabs(v));
        }
    // With an average of 0.02 and a deviation of 0.01 the threshold is 0.07, so a displacement of
    // 0.09 becomes 0.
    const double threshold = stats_->average() + 5 * stats_->stdDev();
    stats_->reset();
    for (int i = 1; i <= n; ++i) {
        float v = aborted ? 0.0f : computed[static_cast<size_t>(i)];
        if (!(std::fabs(v) <= threshold)) v = 0.0f;  // too far, or not a number
        displacement_.set(i, v);
        // The published statistics cover every point, with rejected and unsmoothed ones counted as
        // 0.
        stats_->add(std::fabs(v));
    }
    endReport();
    appliedLimit_ = appliedScale_ = 0;
    return aborted ? 0 : 1;
}

void Grid_Smoother::statistics(IDistanceInfo* receiver) {
    if (scan_ && receiver && stats_) receiver->copyFrom(stats_.get());
}

// A point whose displacement was rejected still answers true, with 0; false is kept for numbers
// out of range and points outside the smoothed selection.
bool Grid_Smoother::displacement(int point, double& out) {
    out = 0;
    if (!scan_ || point < 1 || point >= displacement_.size()) return false;
    if (useSelection_ && !smoothSet_.isSet(point)) return false;
    out = displacement_.get(point);
    return true;
}

void Grid_Smoother::forEachDisplacement(IDistributionInfo* sink) {
    if (!scan_ || !sink || !points_) return;
    const int n = std::min(points_->size(), displacement_.size() - 1);
    for (int i = 1; i <= n; ++i)
        sink->add(displacement_.get(i));
}

void Grid_Smoother::releasePages() {
    if (!scan_) return;
    scan_->releasePages();
    displacement_.releaseAll();
}

bool Grid_Smoother::pageIn() {
    if (!scan_) return false;
    const bool scanIn = scan_->pageIn();
    // The displacements are loaded even when the scan could not be, and both must succeed.
    return displacement_.loadAll(0) && scanIn;
}

bool Grid_Smoother::isResident() {
    return scan_ && scan_->isResident() && displacement_.isAllLoaded();
}
