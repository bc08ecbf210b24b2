/*
 * Gives the best-fit axes and origin of the points around one chosen point, along with a curvature
 * value there. Input has to be set before prepare, which rebuilds the octree, creates a narrow and
 * a wide neighbourhood with their fitters, and fills the octree's normals on a thread pool. After
 * that fitAt and evaluate can be called point by point: both overwrite the stored frame and the
 * caller's selection, and frame and origin return what the latest call left. Releasing the
 * neighbourhoods is what marks the object as unprepared, so a failed or cancelled prepare makes
 * fitAt and evaluate refuse.
 */
#include "modifiers/complex0d_local_viewer.h"

#include <algorithm>
#include <vector>

#include "data/points/real_p_array.h"
#include "frame/query_context.h"
#include "geometry/plane.h"
#include "host_api/icomplex0d.h"
#include "host_api/inbhd.h"
#include "host_api/ioctree.h"
#include "host_api/ipt_nbhd.h"
#include "runtime/lum_thread_count.h"
#include "runtime/nax_thread_pool.h"
#include "runtime/nax_thread_pool_worker.h"
#include "runtime/report_clock.h"

namespace {

// Room for the selection copy made by setInput.
constexpr int kSelectionCopySize = 10;
// A fit needs more points than this.
constexpr int kViewerFewestPoints = 5;
// Runs per thread of the normals pass, and the most runs.
constexpr int kViewerRunsPerThread = 4;
constexpr int kViewerMaxWorkers = 64;
// A worker of the normals pass reports after every 1024 points.
constexpr int kViewerReportMask = 1023;

// The normals pass: the working selection split into runs of nearly equal
// size, one per worker, each fitted with the worker's own neighbourhood and
// fitter and written into that run's entries only.
struct NormalsPass {
    struct Share {
        IPtr<IPtNbhd> list;
        INbhd* fitter = nullptr;  // the list's companion
    };

    // Both arrays have one entry more than there are workers, because run takes a share's length
    // as the difference between its own ordinal and the next.
    explicit NormalsPass(int workers)
        : shares(static_cast<size_t>(workers)),
          first(static_cast<size_t>(workers) + 1, -1),
          ordinal(static_cast<size_t>(workers) + 1, 0) {}

    void run(NaxThreadPoolWorker* worker) {
        const int k = worker->index();
        const int total = ordinal[k + 1] - ordinal[k];
        if (total <= 0 || first[k] < 0) return;
        Share& share = shares[static_cast<size_t>(k)];
        int done = 0;
        ReportClock clock;
        // The walk begins at this run's first member but would carry on into the next worker's
        // points; returning false once done reaches total ends it at the run's edge. With ordinals
        // 0, 34 and 67, worker 1 stops after 33 points.
        working->forEachMember(first[k], [&](int i) {
            NaxVector normal;
            // Centring must come first, since the fitter works on whatever points its list
            // currently holds.
            share.list->centre(i);
            share.fitter->normal(normal);
            normals->setXYZ(i, normal.x, normal.y, normal.z);
            ++done;
            // Every 1024 points, and between them as time passes: the fits
            // of a large neighbourhood are slow, and a cancel is seen at a
            // report.
            if (((done & kViewerReportMask) == 0 || clock.due()) &&
                !worker->reportProgress(done, total))
                return false;
            return done < total;
        });
    }

    std::vector<Share> shares;
    std::vector<int> first;
    std::vector<int> ordinal;
    const BitVector* working = nullptr;
    RealPArray* normals = nullptr;
};

}  // namespace

Complex0D_LocalViewer::Complex0D_LocalViewer() {
    resetFrame();
}

Complex0D_LocalViewer::~Complex0D_LocalViewer() {
    releaseNeighbourhoods();
}

bool Complex0D_LocalViewer::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IComplex0D_LocalViewer*>(this),
                              IComplex0D_LocalViewer::kInterfaceName) ||
           Complex0D_Modifier::queryInterface(name, context, static_cast<Complex0D_Modifier*>(this),
                                              flag);
}

bool Complex0D_LocalViewer::setInput(INaxUnknown* object) {
    // Fails when an input is already held or the object is not a point set, and in that case the
    // existing selection copy stays untouched.
    if (!bindInputObject(object)) return false;
    selectionCopy_ = std::make_unique<BitVector>(kSelectionCopySize);
    return true;
}

bool Complex0D_LocalViewer::setInput(IComplex0D* input) {
    return setInput(static_cast<INaxUnknown*>(input));
}

void Complex0D_LocalViewer::resetFrame() {
    axes_[0] = NaxVector(1, 0, 0);
    axes_[1] = NaxVector(0, 1, 0);
    axes_[2] = NaxVector(0, 0, 1);
    origin_ = NaxVector();
}

// Fitters are bound to their lists and so are released before them. Safe to repeat, and used on
// every failure path once the neighbourhoods exist.
void Complex0D_LocalViewer::releaseNeighbourhoods() {
    wideFitter_.release();
    fitter_.release();
    wideNbhd_.release();
    nbhd_.release();
    preparedRadius_ = 0;
}

bool Complex0D_LocalViewer::prepare(BitVector* selection, int scale) {
    if (!input_) return false;
    // The old neighbourhoods came from the previous octree, so they go before buildOctree replaces
    // it.
    releaseNeighbourhoods();
    if (!buildOctree() || !octree_) return false;
    // Stored directly instead of through setSelection, so the working selection is not narrowed:
    // the normals pass covers all its points, whatever the caller has selected.
    userSelection_ = selection;
    outUserSelection_ = selection;
    if (selection)
        *selectionCopy_ = *selection;
    else
        selectionCopy_->clearAll();
    setUsualRadii();

    const int r = scale == 0 ? radii_[0] : scale == 1 ? radii_[1] : radii_[2];
    nbhd_ = octree_->newPointNeighbourhood(r);
    wideNbhd_ = octree_->newPointNeighbourhood(2 * r);
    if (!nbhd_ || !wideNbhd_) {
        releaseNeighbourhoods();
        return false;
    }
    fitter_ = nbhd_->companion();
    wideFitter_ = wideNbhd_->companion();
    if (!fitter_ || !wideFitter_) {
        releaseNeighbourhoods();
        return false;
    }

    // n zero normals appended to what the octree's array holds.
    RealPArray* normals = octree_->normals();
    const RealPArray* points = octree_->points();
    const int n = points ? points->size() : 0;
    if (normals) {
        const int length = normals->size() + n;
        normals->reserve(length);
        normals->padTo(length);
    }

    const BitVector* working = workingSelection_.get();
    const int count = working ? working->getNumSet() : 0;
    if (normals && count > 0) {
        const int threads = lumThreadCount();
        // Several runs per thread let quick threads pick up more work. On 8 threads, 1000 points
        // give 32 workers and 10 points give 10; on 20 threads the cap holds them at 64.
        const int workers =
            threads > 1
                ? std::clamp(count, 1, std::min(kViewerRunsPerThread * threads, kViewerMaxWorkers))
                : 1;
        NormalsPass pass(workers);
        // Created on the calling thread, so a missing neighbourhood or fitter ends prepare before
        // any fit has run.
        for (NormalsPass::Share& share : pass.shares) {
            share.list = octree_->newPointNeighbourhood(r);
            share.fitter = share.list ? share.list->companion() : nullptr;
            if (!share.fitter) {
                releaseNeighbourhoods();
                return false;
            }
        }
        pass.working = working;
        pass.normals = normals;
        if (!working->partition(workers, pass.first.data(), pass.ordinal.data())) {
            releaseNeighbourhoods();
            return false;
        }
        // Declared after pass and therefore destroyed before it, as the workers point into pass.
        NaxThreadPool pool(workers, false);
        pool.setProgress(*this);
        for (int k = 0; k < workers; ++k)
            pool.setWorker(k, new NaxThreadMethodWorker<NormalsPass>(&pass, &NormalsPass::run));
        pool.run(threads);
        // The closing report also catches a cancel that arrives after the last point was fitted.
        // Normals already written remain in the array.
        if (pool.isAborted() || !reportFraction(1.0f)) {
            setAborted(true);
            releaseNeighbourhoods();
            return false;
        }
    }
    endReport();
    // Set only on full success; every earlier exit past the input check leaves it at 0.
    preparedRadius_ = r;
    return true;
}

// Members are numbered from 1. This only adds to the selection, so callers empty it beforehand.
void Complex0D_LocalViewer::selectMembers(IPtNbhd* list) {
    if (!outUserSelection_) return;
    const int count = list->count();
    for (int j = 1; j <= count; ++j)
        outUserSelection_->set(list->member(j));
}

void Complex0D_LocalViewer::takeFrame(INbhd* fitter) {
    fitter->axes(axes_);
    fitter->origin(origin_);
}

bool Complex0D_LocalViewer::fitAt(int point) {
    if (!fitter_ || !nbhd_ || !userSelection_) return false;
    resetFrame();
    if (outUserSelection_) outUserSelection_->clearAll();
    nbhd_->centre(point);
    // Exactly 5 points still fail and 6 pass. On failure the default frame and the emptied
    // selection remain.
    if (nbhd_->prepareFit(point) <= kViewerFewestPoints) return false;
    fitter_->evaluate();
    takeFrame(fitter_.get());
    selectMembers(nbhd_.get());
    return true;
}

double Complex0D_LocalViewer::evaluate(int point) {
    if (!input_) return 0.0;
    // -1 means not prepared, which sets it apart from the 0 returned for a missing input, too few
    // neighbours or a failed check.
    if (!fitter_ || !nbhd_) return -1.0;
    double value = 0.0;
    if (outUserSelection_) outUserSelection_->clearAll();
    resetFrame();
    nbhd_->centre(point);
    if (nbhd_->prepareFit(point) <= kViewerFewestPoints) return value;

    const RealPArray* normals = octree_ ? octree_->normals() : nullptr;
    // Stays zero when the octree has no normals array.
    float reference[3] = {0.0f, 0.0f, 0.0f};
    if (normals) normals->getFloats(point, reference);
    NaxVector fitted;
    fitter_->fit(fitted, normals);
    fitter_->setNormal(reference, 0);
    Plane plane;
    if (fitter_->check(&plane) != 0) {
        wideNbhd_->centre(point);
        wideNbhd_->prepareFit(point);
        wideFitter_->fit(fitted, normals);
        wideFitter_->setNormal(reference, 0);
        const int h = wideFitter_->check(&plane);
        // If the wide check gives 0, the value stays 0, yet the frame and selection below still
        // come from the wide fit, not the narrow one.
        if (h != 0) {
            if (h == 1)
                wideFitter_->refine(plane, point);
            else
                wideFitter_->refineWide(plane, point, 0, 0);
            // Has to follow the refinement, because it measures over the plane that was just
            // refined.
            value = wideFitter_->curvatureAt(point, &plane, nullptr, nullptr);
        }
        takeFrame(wideFitter_.get());
        wideNbhd_->centre(point);
        selectMembers(wideNbhd_.get());
        wideFitter_->normalOf(point);
    } else {
        takeFrame(fitter_.get());
        selectMembers(nbhd_.get());
        fitter_->normalOf(point);
    }
    return value;
}

// Brings back the contents as they were when prepare ran, so later edits by the caller are lost.
// Does nothing if prepare was given no selection.
void Complex0D_LocalViewer::restoreSelection() {
    if (!input_ || !outUserSelection_ || !selectionCopy_) return;
    *outUserSelection_ = *selectionCopy_;
}

void Complex0D_LocalViewer::frame(NaxVector& x, NaxVector& y, NaxVector& z) {
    x = axes_[0];
    y = axes_[1];
    z = axes_[2];
}

void Complex0D_LocalViewer::origin(NaxVector& origin) {
    origin = origin_;
}
